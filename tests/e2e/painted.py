"""Reading the painted scoresheet off a screenshot: black disc, white disc or empty green square
in each of the 64 cells."""

import os

import othello
from xsession import StepFailed, log, screenshot, wait_for, window_geometry

# The colours of the cell pictures, and how far a pixel may stray from them.
COLOURS = {"black": (16, 16, 16), "white": (245, 245, 245), "green": (0, 128, 64)}
TOLERANCE = 60
# Sample points off the cell's centre: above and below its text and underline, well inside the
# disc (13 pixels in radius).
SAMPLES = [(dx, dy) for dx in (-3, 0, 3) for dy in (-9, 10)]
EXPECTED = {othello.BLACK: "black", othello.WHITE: "white", othello.EMPTY: "green"}


def classify(rgb):
    name, colour = min(COLOURS.items(),
                       key=lambda item: sum((a - b) ** 2 for a, b in zip(item[1], rgb)))
    far = sum((a - b) ** 2 for a, b in zip(colour, rgb)) > TOLERANCE ** 2
    return f"unknown {rgb}" if far else name


def read_cells(app, image):
    wx, wy, _, _ = window_geometry(app.main)
    cells = {}
    for row in range(8):
        for col in range(8):
            x, y = app.cell_point(row, col)
            seen = {classify(image.rgb(wx + x + dx, wy + y + dy)) for dx, dy in SAMPLES}
            cells[(row, col)] = seen.pop() if len(seen) == 1 else f"mixed {sorted(seen)}"
    return cells


def check_position(app, board, what, shot_dir):
    """Polls screenshots until every cell shows the board's disc or empty square."""
    shot = os.path.join(shot_dir, "screen.ppm")
    want = {(r, c): EXPECTED[board.at(r, c)] for r in range(8) for c in range(8)}
    wrong = []

    def probe():
        seen = read_cells(app, screenshot(shot))
        wrong[:] = [f"{chr(65 + c)}{r + 1} shows {seen[(r, c)]}, not {want[(r, c)]}"
                    for (r, c) in sorted(want) if seen[(r, c)] != want[(r, c)]]
        return not wrong

    try:
        wait_for(f"{what}: the painted position", probe, deadline=20)
    except StepFailed:
        raise StepFailed(f"{what}: the painted scoresheet is not the position: "
                         + "; ".join(wrong)) from None
    log(f"{what}: all 64 cells painted as the position")

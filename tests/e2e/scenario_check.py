"""A broken scoresheet checked with Tools > Check sheet… (Ctrl+K): the panel opens beside the
window with the keyboard on its best repair and a red frame on the square where the replay
stops; Return applies the repair and verifies, Ctrl+Z takes it back, and a second Ctrl+Z the
opening of the sheet. The sheet is the Isaac file of a real game whose recorder swapped two
moves, given to the program on its command line."""

import os
import subprocess
import time

import expected
import othello
from games import first_game
from xsession import StepFailed, focus, key, log, run as run_command, screenshot, wait_for
from xsession import window_geometry, window_property

FROM_MOVE = 30  # the swap is sought from here on
FRAME_RED = (220, 0, 0)


def swapped_moves(squares):
    """The first pair of moves k, k + 1 (from FROM_MOVE on) whose swap stops the replay."""
    for k in range(FROM_MOVE, 60):
        broken = squares[:k - 1] + [squares[k], squares[k - 1]] + squares[k + 1:]
        _, played = othello.replay(broken)
        if played < 60:
            return k, broken
    raise AssertionError("no swap of two moves stops this game")


def move_string(squares):
    return "".join(f"{chr(65 + col)}{row + 1}" for row, col in squares)


def red_frame_on(app, image, row, col):
    """A red pixel just inside the cell's left edge, on the cell's middle line."""
    wx, wy, _, _ = window_geometry(app.main)
    x, y = app.cell_point(row, col)
    for dx in range(-17, -11):
        r, g, b = image.rgb(wx + x + dx, wy + y)
        if abs(r - FRAME_RED[0]) < 60 and g < 70 and b < 70:
            return True
    return False


class Bells:
    """Counts the bells the X server rings, black-box, with xkbevd; it rings once itself when it
    starts, and that one is not counted."""

    def __init__(self, folder):
        self.log = os.path.join(folder, "bells.log")
        config = os.path.join(folder, "xkbevd.cf")
        with open(config, "w") as f:
            f.write(f'Bell() shell "echo bell >> {self.log}"\n')
        self.process = subprocess.Popen(["xkbevd", "-cfg", config], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        wait_for("xkbevd to ring its own bell", lambda: self.rung() >= 1, deadline=10)
        self.start = self.rung()

    def rung(self):
        try:
            with open(self.log) as f:
                return len(f.readlines())
        except OSError:
            return 0

    def count(self, settle=0.5):
        """The bells since start-up, once the program has had time to ring any more."""
        time.sleep(settle)
        return self.rung() - self.start

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


def focused_window():
    return int(run_command(["xdotool", "getwindowfocus"]).strip() or 0)


def run(ctx):
    game = first_game(ctx.games, lambda g: len(g["moves"]) == 120, "complete game")
    squares = othello.moves_of_string(game["moves"])
    board, played = othello.replay(squares)
    assert played == 60, "the referee disagrees with the game"
    repaired = expected.summary(60, *board.counts())
    k, broken = swapped_moves(squares)
    broken_board, broken_played = othello.replay(broken)
    broken_summary = expected.summary(broken_played, *broken_board.counts())
    broken_moves = move_string(broken[:broken_played])
    log(f"{game['event']}, {game['black']} - {game['white']}: moves {k} and {k + 1} swapped, "
        f"the sheet replays {broken_played} moves")

    path = os.path.join(ctx.temp, "swapped.txt")
    with open(path, "wb") as f:
        f.write(expected.isaac_file(game["event"], game["black"], game["white"],
                                    {square: f"{n:02d}" for n, square in enumerate(broken, 1)}))
    app = ctx.start("check", arguments=[path])
    app.wait_main_window()
    app.wait_box("Text1", broken_summary)
    app.wait_box("strSequenza", broken_moves)

    focus(app.main)
    app.keys("ctrl+k")
    panel = app.wait_dialog("the check panel to open", [app.main])
    title = window_property(panel, "WM_NAME")
    if title != "Check sheet":
        raise StepFailed(f"Ctrl+K opened a window named {title!r}, not the check panel")
    main_box = window_geometry(app.main)
    panel_box = window_geometry(panel)
    if panel_box[0] < main_box[0] + main_box[2]:
        raise StepFailed(f"the panel at {panel_box} is not beside the window at {main_box}")
    wait_for("the keyboard to be on the panel", lambda: focused_window() == panel,
             seen=lambda: f"focus on {focused_window()}, the panel is {panel}")

    # The replay stops on one square of the swap; the other carries no frame.
    stop_row, stop_col = broken[broken_played]
    other_row, other_col = squares[k - 1] if broken[broken_played] == squares[k] else squares[k]
    shot = f"{ctx.temp}/check.ppm"
    wait_for(f"a red frame on the stop square {chr(65 + stop_col)}{stop_row + 1}",
             lambda: red_frame_on(app, screenshot(shot), stop_row, stop_col), deadline=20)
    if red_frame_on(app, screenshot(shot), other_row, other_col):
        raise StepFailed("the other square of the swap carries a red frame as well")
    log(f"check: panel {panel} at {panel_box}, the keyboard on it, a red frame on the stop")

    app.keys("Return")
    app.wait_box("Text1", repaired)
    app.wait_box("strSequenza", game["moves"])
    log(f"check: Return applied the repair: {repaired}")

    # Back to the panel, whose list has the keyboard, for the undo.
    focus(panel)
    app.keys("ctrl+z")
    app.wait_box("Text1", broken_summary)
    app.wait_box("strSequenza", broken_moves)
    log(f"check: Ctrl+Z took the repair back: {broken_summary}")
    focus(panel)
    app.keys("ctrl+z")
    app.wait_box("Text1", expected.summary(0, 2, 2))
    # The names are no part of a step: they stay as the file gave them.
    app.wait_box("txtBlack", game["black"])
    log("check: a second Ctrl+Z took the opening of the file back to the empty sheet")

    focus(panel)
    app.keys("Escape")
    app.wait_only_main("Escape to close the panel")

    # The shortcuts typed on the sheet itself: none of them rings, with something to undo or
    # redo and with nothing; Ctrl+A, no shortcut, rings for the A and for the Ctrl let go.
    bells = Bells(ctx.temp)
    try:
        app.click_cell(0, 0)
        # From the empty sheet: the opening redone and undone, Undo greyed, the opening and
        # the repair redone, Redo greyed.
        app.keys("ctrl+y", "ctrl+z", "ctrl+z", "ctrl+shift+z", "ctrl+shift+z", "ctrl+y")
        app.wait_box("Text1", repaired)
        app.click_cell(0, 0)
        app.keys("ctrl+k")
        panel = app.wait_dialog("Ctrl+K on the sheet to open the panel again", [app.main])
        focus(panel)
        app.keys("Escape")
        app.wait_only_main("Escape to close the panel again")
        rung = bells.count()
        if rung != 0:
            raise StepFailed(f"the shortcuts on the sheet rang the bell {rung} times")
        app.click_cell(0, 0)
        app.keys("ctrl+a")
        wait_for("Ctrl+A on the sheet to ring twice", lambda: bells.count(0.1) == 2, deadline=10,
                 seen=lambda: f"{bells.count(0)} bells")
    finally:
        bells.close()
    log("check: no bell for Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and Ctrl+K on the sheet; two for Ctrl+A")

    status = app.exit_by_menu()
    if status != 0:
        raise StepFailed(f"File > Exit ended the program with status {status}")

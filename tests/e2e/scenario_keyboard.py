"""A paper scoresheet typed in with the keyboard, a forgotten move put right with a right click,
Verify, the summary and the painted position; the sheet then saved as a diagram."""

import os

import expected
import othello
import painted
from scenario_save import check_file
from xsession import StepFailed, log

MOVES = 40  # the first moves of a real game
FORGOTTEN = 25  # the recorder left this move out and numbered the later ones one too low

# Keypad digits as raw key codes: `xdotool key KP_5` toggles NumLock around the key.
KEYPAD = {0: "90", 1: "87", 2: "88", 3: "89", 4: "83", 5: "84", 6: "85", 7: "79", 8: "80", 9: "81"}


def digit_key(digit, keypad):
    return KEYPAD[digit] if keypad else str(digit)


def entry(n, i):
    """The keys for number n as the i-th entry, in the forms users type, and the cell text they
    leave. Every third entry is typed on the keypad."""
    keypad = i % 3 == 1
    tens, units = divmod(n, 10)
    if n >= 10:
        return [digit_key(tens, keypad), digit_key(units, keypad)], f"{n}"
    if n >= 7 and i % 2 == 0:
        return [digit_key(n, keypad)], f" {n}"  # 7, 8 and 9 stand alone
    form = i % 3
    if form == 0 or n >= 7:
        return [digit_key(0, keypad), digit_key(n, keypad)], f"0{n}"
    if form == 1:
        return ["space", digit_key(n, keypad)], f" {n}"
    return [digit_key(n, keypad), "space"], f"{n} "


def advance(row, col):
    """Where the cursor goes after an accepted entry: on in reading order, over the centre."""
    if col < 7:
        col += 1
        if row in (3, 4) and col == 3:
            col += 2
        return row, col
    return (row + 1, 0) if row < 7 else (row, col)


def type_sheet(app, numbers):
    """Types the numbers cell by cell in reading order, as from a paper sheet: a click on the
    next cell to fill, or the arrow key when it is just to the right; the cursor moves on by
    itself after each number. Returns the cell texts typed."""
    texts = {}
    cursor = None
    for i, cell in enumerate(sorted(numbers)):
        row, col = cell
        if cursor and cursor[0] == row and 0 < col - cursor[1] <= 2:
            app.keys(*(["Right"] * (col - cursor[1])))
        elif cursor != cell:
            app.click_cell(row, col)
        keys, texts[cell] = entry(numbers[cell], i)
        app.keys(*keys)
        cursor = advance(row, col)
    return texts


def verify_and_check(app, numbers, what, temp):
    board, played = othello.replay_sheet(numbers)
    app.click_control("Verify")
    app.wait_box("Text1", expected.summary(played, *board.counts()))
    log(f"{what}: summary {expected.summary(played, *board.counts())}")
    painted.check_position(app, board, what, temp)
    return played


def run(ctx):
    game = ctx.games[0]
    squares = othello.moves_of_string(game["moves"])[:MOVES]
    log(f"game: {game['event']}, {game['black']} - {game['white']}, first {MOVES} moves")
    paper = {}
    for n, square in enumerate(squares, 1):
        if n != FORGOTTEN:
            paper[square] = n if n < FORGOTTEN else n - 1

    app = ctx.start("keyboard")
    app.wait_main_window()
    texts = type_sheet(app, paper)

    played = verify_and_check(app, paper, "the sheet as typed", ctx.temp)
    if played >= FORGOTTEN:
        raise StepFailed(f"the referee replays {played} moves of the sheet with a gap")

    # A right click on the first number written too low opens the gap for the forgotten move,
    # which is then typed into its empty cell.
    renumbered = squares[FORGOTTEN]
    app.click_cell(*renumbered, button=3)
    fixed = {}
    for cell, n in paper.items():
        fixed[cell] = n + 1 if n >= FORGOTTEN else n
        if n >= FORGOTTEN:
            texts[cell] = f" {n + 1}"
    app.click_cell(*squares[FORGOTTEN - 1])
    keys, texts[squares[FORGOTTEN - 1]] = entry(FORGOTTEN, 1)
    app.keys(*keys)
    fixed[squares[FORGOTTEN - 1]] = FORGOTTEN

    played = verify_and_check(app, fixed, "the sheet put right", ctx.temp)
    if played != MOVES:
        raise StepFailed(f"the referee replays {played} of the {MOVES} moves")

    # The diagram keeps the texts as typed and as renumbered; the name boxes keep their
    # initial texts.
    path = os.path.join(ctx.temp, "sheet.txt")
    app.save_as(path, 2)
    check_file(path, expected.isaac_file("Date and_or Tournament and_or Round", "Black Player",
                                         "White Player", texts), "the Isaac file of the sheet")
    status = app.exit_by_menu()
    if status != 0:
        raise StepFailed(f"File > Exit ended the program with status {status}")

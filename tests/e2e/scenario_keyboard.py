"""Paper scoresheets typed in with the keyboard, their numbering put right with a right click,
Verify, the summary and the painted position; each sheet then saved as a diagram. Two slips of
the recorder, one after the other with New between them: a move left out, the later ones
numbered one too low; and a number skipped, the later ones numbered one too high."""

import os

import expected
import othello
import painted
from scenario_save import check_file
from xsession import StepFailed, log

MOVES = 40  # the first moves of a real game
SLIP = 25  # the move where the recorder's numbering goes wrong

# Keypad digits as raw key codes: `xdotool key KP_5` toggles NumLock around the key.
KEYPAD = {0: "90", 1: "87", 2: "88", 3: "89", 4: "83", 5: "84", 6: "85", 7: "79", 8: "80", 9: "81"}


def digit_key(digit, keypad):
    return KEYPAD[digit] if keypad else str(digit)


def entry(n, i):
    """The keys for number n as the i-th entry, in the forms users type, and the cell text they
    leave. Entries go two on the main row, two on the keypad, and so on."""
    keypad = i // 2 % 2 == 1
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


def renumbered(numbers, texts, start, step):
    """What a right click on the cell holding `start` leaves: every number from it on moved by
    step, written with a blank in front."""
    for cell, n in numbers.items():
        if n >= start:
            numbers[cell] = n + step
            texts[cell] = f" {n + step}"


def forgotten_move(app, squares):
    """Move 25 left out: its square is empty and moves 26 on carry 25 on. A right click on the
    cell holding 25 moves them up; the forgotten move is then typed into its cell."""
    paper = {square: n if n < SLIP else n - 1
             for n, square in enumerate(squares, 1) if n != SLIP}

    def put_right(numbers, texts):
        app.click_cell(*squares[SLIP], button=3)
        renumbered(numbers, texts, SLIP, +1)
        app.click_cell(*squares[SLIP - 1])
        keys, texts[squares[SLIP - 1]] = entry(SLIP, 1)
        app.keys(*keys)
        numbers[squares[SLIP - 1]] = SLIP

    return paper, put_right


def skipped_number(app, squares):
    """Number 25 skipped: move 25 on carry 26 on. A right click with Shift on the cell holding
    26 moves them down."""
    paper = {square: n if n < SLIP else n + 1 for n, square in enumerate(squares, 1)}

    def put_right(numbers, texts):
        app.click_cell(*squares[SLIP - 1], button=3, modifiers=["shift"])
        renumbered(numbers, texts, SLIP + 1, -1)

    return paper, put_right


SLIPS = {"a forgotten move": forgotten_move, "a skipped number": skipped_number}


def run(ctx):
    game = ctx.games[0]
    squares = othello.moves_of_string(game["moves"])[:MOVES]
    log(f"game: {game['event']}, {game['black']} - {game['white']}, first {MOVES} moves")
    app = ctx.start("keyboard")
    app.wait_main_window()

    for i, (slip, sheet) in enumerate(SLIPS.items()):
        if i > 0:
            app.click_control("Reset")
            app.wait_box("Text1", expected.summary(0, 2, 2))
            painted.check_position(app, othello.Board(), "after New", ctx.temp)
        numbers, put_right = sheet(app, squares)
        texts = type_sheet(app, numbers)
        played = verify_and_check(app, numbers, f"{slip}, as typed", ctx.temp)
        if played >= SLIP:
            raise StepFailed(f"{slip}: the referee replays {played} moves of the sheet")

        put_right(numbers, texts)
        played = verify_and_check(app, numbers, f"{slip}, put right", ctx.temp)
        if played != MOVES:
            raise StepFailed(f"{slip}: the referee replays {played} of the {MOVES} moves")

        # The diagram keeps the texts as typed and as renumbered; the name boxes keep their
        # initial texts.
        path = os.path.join(ctx.temp, f"sheet-{i + 1}.txt")
        app.save_as(path, 2)
        check_file(path, expected.isaac_file("Date and_or Tournament and_or Round",
                                             "Black Player", "White Player", texts),
                   f"{slip}: the Isaac file of the sheet")

    status = app.exit_by_menu()
    if status != 0:
        raise StepFailed(f"File > Exit ended the program with status {status}")

"""A real game typed as a move string, entered with Ok and saved in both formats."""

import os

import expected
import othello
from games import complete_game_with_accented_event
from xsession import StepFailed, bind_characters, log, wait_for


def check_file(path, want, what):
    """Polls: the program writes the file once the dialog has closed, by renaming a finished
    temporary file over it, so the file is either the old one or the whole new one."""
    seen = []

    def probe():
        try:
            with open(path, "rb") as f:
                seen[:] = [f.read()]
        except OSError as error:
            seen[:] = [error]
        return seen[0] == want

    try:
        wait_for(f"{what} in {path}", probe, deadline=20)
    except StepFailed:
        if isinstance(seen[0], OSError):
            raise StepFailed(f"{what}: {path} was not written ({seen[0]})") from None
        raise StepFailed(f"{what} in {path} is not what the game gives: "
                         f"{expected.describe_difference(want, seen[0])}") from None
    log(f"{what}: {len(want)} bytes as expected")


def run(ctx):
    game = complete_game_with_accented_event(ctx.games)
    moves = game["moves"]
    board, played = othello.replay(othello.moves_of_string(moves))
    black, white = board.counts()
    assert played == 60 and f"{black}-{white}" == game["result"], "the referee disagrees"
    tournament, black_name, white_name = game["event"], game["black"], game["white"]
    log(f"game: {tournament}, {black_name} - {white_name}, {game['result']}")

    bind_characters(tournament + black_name + white_name)
    app = ctx.start("save")
    app.wait_main_window()
    app.fill_box("txtTournament", tournament)
    app.fill_box("txtBlack", black_name)
    app.fill_box("txtWhite", white_name)
    # Typed in lower case, as users do; after Ok the box shows the game as verification reads it.
    app.fill_box("strSequenza", moves.lower())
    app.click_control("OkSeq")
    app.wait_box("strSequenza", moves)
    app.wait_box("Text1", expected.summary(60, black, white))

    # Every cell carries its move number in two digits, as move string entry writes it.
    cells = {square: f"{n:02d}" for n, square in enumerate(othello.moves_of_string(moves), 1)}
    text_bytes = expected.text_file(moves)
    isaac_bytes = expected.isaac_file(tournament, black_name, white_name, cells)
    proposal = expected.proposed_name(tournament, black_name, white_name, black, white)

    folder = os.path.join(ctx.temp, "saved")
    os.makedirs(folder)
    text_path = os.path.join(folder, "moves.txt")
    proposed = app.save_as(text_path, 1)
    # The dialog shows the proposal with the ".txt" that both file types are saved with.
    if proposed not in (proposal, proposal + ".txt"):
        raise StepFailed(f"the save dialog proposed {proposed!r}, expected {proposal!r}")
    check_file(text_path, text_bytes, "the Text file")

    # Typed without an extension: the dialog adds ".txt".
    isaac_path = os.path.join(folder, "isaac")
    app.save_as(isaac_path, 2)
    check_file(isaac_path + ".txt", isaac_bytes, "the Isaac file")
    if os.path.exists(isaac_path):
        raise StepFailed(f"{isaac_path} was written as well as {isaac_path}.txt")

    # Saving over an existing file asks first; confirmed, the file holds the new save.
    app.save_as(isaac_path + ".txt", 1, confirm_replace=True)
    check_file(isaac_path + ".txt", text_bytes, "the Text file saved over the Isaac file")
    if sorted(os.listdir(folder)) != ["isaac.txt", "moves.txt"]:
        raise StepFailed(f"the save folder holds {sorted(os.listdir(folder))}")

    status = app.exit_by_menu()
    if status != 0:
        raise StepFailed(f"File > Exit ended the program with status {status}")

"""`velmo FILE`: the program started with a file of games opens its first game: the sheet painted
as the position after the last move, the summary, the move string and the three names. Started
with a file that does not exist, it names it in a message box and shows the empty sheet."""

import os

import expected
import othello
import painted
from games import first_game
from xsession import focus, key, log


def run(ctx):
    game = first_game(ctx.games, lambda g: len(g["moves"]) == 120, "complete game")
    other = first_game(ctx.games, lambda g: g["moves"] != game["moves"], "second game")
    squares = othello.moves_of_string(game["moves"])
    board, played = othello.replay(squares)
    assert played == 60, "the referee disagrees with the game"

    path = os.path.join(ctx.temp, "two games.tsv")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("moves\tresult\tevent\tblack\twhite\n")
        for g in (game, other):
            f.write("\t".join(g[k] for k in ("moves", "result", "event", "black", "white")) + "\n")
    log(f"opening {game['event']}, {game['black']} - {game['white']}, the first of two games")

    app = ctx.start("open", arguments=[path])
    app.wait_main_window()
    app.wait_box("Text1", expected.summary(60, *board.counts()))
    app.wait_box("strSequenza", game["moves"])
    app.wait_box("txtBlack", game["black"])
    app.wait_box("txtWhite", game["white"])
    app.wait_box("txtTournament", game["event"])
    painted.check_position(app, board, "the opened game", ctx.temp)
    app.close()

    missing = os.path.join(ctx.temp, "no such file.tsv")
    app = ctx.start("open-missing", arguments=[missing])
    app.wait_main_window()
    box = app.wait_dialog("the message about the missing file", [app.main])
    focus(box)
    key("Return")
    app.wait_only_main("the message box to close")
    app.wait_box("Text1", expected.summary(0, 2, 2))
    app.check_running("after the message about the missing file")

"""A round worked through in the window: a new tournament with its pairings, two games typed and
stored with Ctrl+Return, the window killed at once, then both games found whole on reopening,
in the window and in the workbook, and exported to WTHOR and GGF."""

import os
import subprocess
import time

import expected
import othello
from games import first_game
from xsession import StepFailed, focus, key, log


def cli(ctx, *arguments):
    program = os.path.join(os.path.dirname(ctx.executable), "velmo-cli")
    done = subprocess.run([program, *arguments], capture_output=True, text=True, check=False)
    if done.returncode != 0:
        raise StepFailed(f"velmo-cli {' '.join(arguments)}: status {done.returncode}: "
                         f"{done.stderr.strip()}")
    return done.stdout


def wait_show(ctx, workbook, lines, what):
    seen = ""
    for _ in range(100):
        seen = cli(ctx, "tournament", "show", workbook)
        if seen.splitlines() == lines:
            return
        time.sleep(0.1)
    raise StepFailed(f"{what}: the workbook shows {seen!r}, not {lines!r}")


def run(ctx):
    complete = [g for g in ctx.games if len(g["moves"]) == 120]
    first = first_game(complete, lambda g: True, "complete game")
    second = first_game(complete, lambda g: g["moves"] != first["moves"], "second game")
    for game in (first, second):
        _, played = othello.replay(othello.moves_of_string(game["moves"]))
        assert played == 60, "the referee disagrees with the game"

    pairings = os.path.join(ctx.temp, "round1.csv")
    with open(pairings, "w", encoding="utf-8") as f:
        f.write("round,table,black,white,result\n")
        for table, game in enumerate((first, second), 1):
            f.write(f"1,{table},{game['black']},{game['white']},{game['result']}\n")
        f.write("1,3,Ann Lee,Bo Chen\n")
    workbook = os.path.join(ctx.temp, "autumn.velmo")
    cli(ctx, "tournament", "new", workbook, "--name", "Autumn Open", "--date", "2026-10-03",
        "--pairings", pairings)

    app = ctx.start("tournament", arguments=[workbook])
    app.wait_main_window()
    app.wait_box("txtBlack", first["black"])
    stored = []
    for table, game in enumerate((first, second), 1):
        log(f"typing table {table}: {game['black']} - {game['white']}")
        app.fill_box("strSequenza", game["moves"])
        app.click_control("OkSeq")
        app.wait_box("Text1", expected.summary(60, *map(int, game["result"].split("-"))))
        focus(app.main)
        key("ctrl+Return")
        stored.append(f"1\t{table}\t{game['black']}\t{game['white']}\t{game['result']}\tsound")
        wait_show(ctx, workbook, stored + [
            f"1\t{t}\t{g[0]}\t{g[1]}\t{g[2]}\tnot typed"
            for t, g in enumerate(((second["black"], second["white"], second["result"]),
                                   ("Ann Lee", "Bo Chen", "-")), 2) if t > table],
            f"table {table} stored")
    log("killing the window")
    app.process.kill()
    app.process.wait()

    wait_show(ctx, workbook, stored + ["1\t3\tAnn Lee\tBo Chen\t-\tnot typed"],
              "after the kill")
    again = ctx.start("tournament-again", arguments=[workbook])
    again.wait_main_window()
    # The table not typed is the one opened; the stored ones are in the workbook.
    again.wait_box("txtBlack", "Ann Lee")
    again.close()

    out = os.path.join(ctx.temp, "export")
    os.makedirs(out)
    cli(ctx, "convert", "--to", "wthor", "-o", os.path.join(out, "WTH_2026.wtb"), workbook)
    listed = cli(ctx, "convert", "--to", "moves", os.path.join(out, "WTH_2026.wtb"))
    moves = [line.split("\t")[0] for line in listed.splitlines()[1:]]
    if moves != [first["moves"], second["moves"]]:
        raise StepFailed(f"the WTHOR export holds {moves!r}")
    ggf = cli(ctx, "convert", "--to", "ggf", workbook)
    if ggf.count("(;GM[Othello]") != 2 or "PC[Autumn Open]" not in ggf:
        raise StepFailed(f"the GGF export reads {ggf!r}")

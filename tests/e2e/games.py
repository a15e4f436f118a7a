"""The real games of the project's test data."""

import csv
import os


def read_games(data_dir):
    path = os.path.join(data_dir, "tournament-games-2024.tsv")
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def first_game(games, wanted, what):
    for game in games:
        if wanted(game):
            return game
    raise AssertionError(f"the test data holds no {what}")


def complete_game_with_accented_event(games):
    """A game of all 60 moves whose tournament line needs more than ASCII, so the diagram file
    shows the code page conversion."""
    return first_game(games, lambda g: len(g["moves"]) == 120 and not g["event"].isascii(),
                      "complete game with an accented tournament line")

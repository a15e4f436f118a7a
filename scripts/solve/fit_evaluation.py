#!/usr/bin/python3
"""Fits the solver's move-ordering evaluation (src/solve/evaluation.cpp) on real games.

Every position of 14 to 40 empties of the 2024 tournament games is a sample: its features from
the side to move (the disc difference on each of the ten kinds of square, the difference of the
two sides' mobility and of the empty squares beside each side's discs) against the game's final
disc difference from that side. A least-squares fit gives the weights, in 1/16 discs, written to
src/solve/evaluation_weights.h. The 2025 games are never read: the benchmark times the solver on
them.

    /usr/bin/python3 scripts/solve/fit_evaluation.py
"""
import pathlib
import numpy

ROOT = pathlib.Path(__file__).resolve().parents[2]
GAMES = ROOT / "tests/data/tournament-games-2024.tsv"
OUT = ROOT / "src/solve/evaluation_weights.h"
FULL = (1 << 64) - 1
DIRECTIONS = [(-1, -1), (-1, 0), (-1, 1), (0, -1), (0, 1), (1, -1), (1, 0), (1, 1)]
KIND_OF = [[0, 1, 2, 3], [1, 4, 5, 6], [2, 5, 7, 8], [3, 6, 8, 9]]


def kind(cell):
    row, col = divmod(cell, 8)
    return KIND_OF[min(row, 7 - row)][min(col, 7 - col)]


KINDS = [kind(c) for c in range(64)]


def flips(own, opp, cell):
    if (own | opp) >> cell & 1:
        return 0
    row, col = divmod(cell, 8)
    turned = 0
    for dr, dc in DIRECTIONS:
        r, c, line = row + dr, col + dc, 0
        while 0 <= r < 8 and 0 <= c < 8 and opp >> (8 * r + c) & 1:
            line |= 1 << (8 * r + c)
            r, c = r + dr, c + dc
        if line and 0 <= r < 8 and 0 <= c < 8 and own >> (8 * r + c) & 1:
            turned |= line
    return turned


def moves(own, opp):
    return [c for c in range(64) if flips(own, opp, c)]


def neighbours_empty(discs, empty):
    count = 0
    for cell in range(64):
        if not empty >> cell & 1:
            continue
        row, col = divmod(cell, 8)
        for dr, dc in DIRECTIONS:
            r, c = row + dr, col + dc
            if 0 <= r < 8 and 0 <= c < 8 and discs >> (8 * r + c) & 1:
                count += 1
                break
    return count


def features(own, opp):
    f = [0.0] * 12
    for cell in range(64):
        if own >> cell & 1:
            f[KINDS[cell]] += 1
        elif opp >> cell & 1:
            f[KINDS[cell]] -= 1
    f[10] = len(moves(own, opp)) - len(moves(opp, own))
    empty = FULL & ~(own | opp)
    f[11] = neighbours_empty(opp, empty) - neighbours_empty(own, empty)
    return f


def main():
    rows, targets = [], []
    lines = GAMES.read_text(encoding="utf-8").splitlines()[1:]
    for number, line in enumerate(lines):
        if number % 3:  # a third of the games is plenty for twelve weights
            continue
        fields = line.split("\t")
        text, result = fields[0], fields[1]
        black_final, white_final = (int(x) for x in result.split("-"))
        black, white = 0x0000000810000000, 0x0000001008000000
        to_move = "black"
        for i in range(0, len(text), 2):
            cell = (int(text[i + 1]) - 1) * 8 + ord(text[i].upper()) - ord("A")
            own, opp = (black, white) if to_move == "black" else (white, black)
            turned = flips(own, opp, cell)
            if not turned:
                to_move = "white" if to_move == "black" else "black"
                own, opp = opp, own
                turned = flips(own, opp, cell)
            own |= turned | 1 << cell
            opp &= ~turned
            black, white = (own, opp) if to_move == "black" else (opp, own)
            to_move = "white" if to_move == "black" else "black"
            empties = 64 - bin(black | white).count("1")
            if 14 <= empties <= 40:
                own, opp = (black, white) if to_move == "black" else (white, black)
                rows.append(features(own, opp))
                diff = black_final - white_final
                targets.append(diff if to_move == "black" else -diff)
    a = numpy.array(rows)
    b = numpy.array(targets, dtype=float)
    weights, *_ = numpy.linalg.lstsq(a, b, rcond=None)
    w = [int(round(16 * x)) for x in weights]
    residual = numpy.sqrt(numpy.mean((a @ weights - b) ** 2))
    OUT.write_text(
        "#pragma once\n\n"
        "// Written by scripts/solve/fit_evaluation.py from the 2024 games (%d positions, a\n"
        "// residual of %.1f discs); 1/16 discs of final difference.\n"
        "namespace velmo::solve {\n\n"
        "inline constexpr int kSquareKinds = 10;\n"
        "inline constexpr int kSquareWeights[kSquareKinds] = {%s};\n"
        "inline constexpr int kMobilityWeight = %d;\n"
        "inline constexpr int kFrontierWeight = %d;\n"
        "inline constexpr int kBias = 0;\n\n"
        "}  // namespace velmo::solve\n" % (len(rows), residual, ", ".join(map(str, w[:10])), w[10], w[11]))
    print(w, residual)


if __name__ == "__main__":
    main()

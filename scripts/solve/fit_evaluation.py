#!/usr/bin/python3
"""Fits the solver's move-ordering evaluation (src/solve/evaluation.cpp) on real games.

Every position of 10 to 36 empties of the 2024 tournament games is a sample, seen from the side
to move, against the disc difference with perfect play: of the position itself up to 20 empties,
of the game's position at 20 empties before that (far nearer the truth than the players' final
result, which the fit uses only for a game that ended earlier). The features: for each line
of the board (rows and columns, the diagonals of four squares or more), a weight for each way
its squares can be filled, shared by the lines that the board's symmetries map onto each other;
and the differences of the two sides' mobility and of the empty squares beside each side's
discs. A ridge least-squares fit (conjugate gradients) gives the weights, in 1/16 discs, written
to src/solve/evaluation_weights.h. The 2025 games are never read: the benchmark times the solver
on them.

    /usr/bin/python3 scripts/solve/fit_evaluation.py

The scores with perfect play are kept in scripts/solve/perfect-play-2024.tsv (game, empties,
Black's discs), made from velmo-cli's output:

    for e in $(seq 10 20); do
        build/velmo-cli solve --json --empties $e tests/data/tournament-games-2024.tsv
    done > solved.jsonl
    /usr/bin/python3 scripts/solve/fit_evaluation.py --perfect-play solved.jsonl
"""
import json
import pathlib
import sys

import numpy

ROOT = pathlib.Path(__file__).resolve().parents[2]
GAMES = ROOT / "tests/data/tournament-games-2024.tsv"
OUT = ROOT / "src/solve/evaluation_weights.h"
PERFECT = ROOT / "scripts/solve/perfect-play-2024.tsv"
# Positions with more empties than this take the perfect-play score of the game at this many.
SOLVED_EMPTIES = 20
FULL = (1 << 64) - 1
NOT_A = 0xFEFEFEFEFEFEFEFE
NOT_H = 0x7F7F7F7F7F7F7F7F
# A weight's pull towards zero, against the squared error of the samples that use it.
RIDGE = 30.0


def lines():
    """Each kind of line and its squares, in order along the line."""
    kinds = []
    for k in range(4):  # the edges, then the lines one, two and three squares in
        kinds.append([
            [8 * k + c for c in range(8)],
            [8 * (7 - k) + c for c in range(8)],
            [8 * r + k for r in range(8)],
            [8 * r + 7 - k for r in range(8)],
        ])
    for length in range(8, 3, -1):
        shift = 8 - length
        instances = [
            [8 * (i + shift) + i for i in range(length)],  # down-right, lower half
            [8 * i + i + shift for i in range(length)],  # down-right, upper half
            [8 * (i + shift) + 7 - i for i in range(length)],  # down-left, lower half
            [8 * i + 7 - i - shift for i in range(length)],  # down-left, upper half
        ]
        unique = []
        for line in instances:
            if sorted(line) not in [sorted(u) for u in unique]:
                unique.append(line)
        kinds.append(unique)
    return kinds


LINES = lines()
LENGTHS = [len(kind[0]) for kind in LINES]


def reverse_index(index, length):
    digits = []
    for _ in range(length):
        digits.append(index % 3)
        index //= 3
    out = 0
    for d in digits:
        out = out * 3 + d
    return out


# A line read from either end is the same line: both readings share one weight.
CANONICAL = []
for length in LENGTHS:
    CANONICAL.append([min(i, reverse_index(i, length)) for i in range(3 ** length)])
OFFSETS = numpy.cumsum([0] + [3 ** n for n in LENGTHS]).tolist()
DENSE = 2  # mobility, empty squares beside the discs
COLUMNS = OFFSETS[-1] + DENSE


def shift(x, s):
    return (x << s) & FULL if s > 0 else x >> -s


DIRECTIONS = [(1, NOT_A), (-1, NOT_H), (8, FULL), (-8, FULL), (7, NOT_H), (-7, NOT_A),
              (9, NOT_A), (-9, NOT_H)]


def moves(own, opp):
    empty = FULL & ~(own | opp)
    found = 0
    for s, mask in DIRECTIONS:
        line = shift(own, s) & mask & opp
        for _ in range(5):
            line |= shift(line, s) & mask & opp
        found |= shift(line, s) & mask & empty
    return found


def neighbours(x):
    out = 0
    for s, mask in DIRECTIONS:
        out |= shift(x, s) & mask
    return out


def flips(own, opp, cell):
    row, col = divmod(cell, 8)
    turned = 0
    for dr, dc in [(-1, -1), (-1, 0), (-1, 1), (0, -1), (0, 1), (1, -1), (1, 0), (1, 1)]:
        r, c, line = row + dr, col + dc, 0
        while 0 <= r < 8 and 0 <= c < 8 and opp >> (8 * r + c) & 1:
            line |= 1 << (8 * r + c)
            r, c = r + dr, c + dc
        if line and 0 <= r < 8 and 0 <= c < 8 and own >> (8 * r + c) & 1:
            turned |= line
    return turned


def sample(own, opp):
    """The columns a position sets (each 1) and its dense features."""
    columns = []
    for k, kind in enumerate(LINES):
        for line in kind:
            index = 0
            for cell in reversed(line):
                index = index * 3 + (1 if own >> cell & 1 else 2 if opp >> cell & 1 else 0)
            columns.append(OFFSETS[k] + CANONICAL[k][index])
    empty = FULL & ~(own | opp)
    dense = [
        bin(moves(own, opp)).count("1") - bin(moves(opp, own)).count("1"),
        bin(neighbours(opp) & empty).count("1") - bin(neighbours(own) & empty).count("1"),
    ]
    return columns, dense


def read_perfect_play():
    """Black's discs with perfect play, by game (from 1) and empties."""
    out = {}
    for line in PERFECT.read_text().splitlines()[1:]:
        game, empties, black = (int(x) for x in line.split("\t"))
        out[game, empties] = black
    return out


def write_perfect_play(paths):
    rows = set()
    for path in paths:
        for line in pathlib.Path(path).read_text().splitlines():
            item = json.loads(line)
            if "black" not in item:
                continue  # the game ended before
            rows.add((item["game"], item["empties"], item["black"]))
    PERFECT.write_text("game\tempties\tblack\n" +
                       "".join("%d\t%d\t%d\n" % row for row in sorted(rows)))


def read_samples():
    perfect = read_perfect_play()
    sparse, dense, targets, games = [], [], [], []
    for number, line in enumerate(GAMES.read_text(encoding="utf-8").splitlines()[1:]):
        fields = line.split("\t")
        text, result = fields[0], fields[1]
        black_final, white_final = (int(x) for x in result.split("-"))
        black, white = 0x0000000810000000, 0x0000001008000000
        black_to_move = True
        for i in range(0, len(text), 2):
            cell = (int(text[i + 1]) - 1) * 8 + ord(text[i].upper()) - ord("A")
            own, opp = (black, white) if black_to_move else (white, black)
            turned = flips(own, opp, cell)
            if not turned:  # a pass, unmarked
                black_to_move = not black_to_move
                own, opp = opp, own
                turned = flips(own, opp, cell)
            own |= turned | 1 << cell
            opp &= ~turned
            black, white = (own, opp) if black_to_move else (opp, own)
            black_to_move = not black_to_move
            empties = 64 - bin(black | white).count("1")
            if 10 <= empties <= 36:
                own, opp = (black, white) if black_to_move else (white, black)
                if not moves(own, opp):
                    continue  # a pass to come: the position is the other side's
                columns, features = sample(own, opp)
                sparse.append(columns)
                dense.append(features)
                diff = black_final - white_final
                black_perfect = perfect.get((number + 1, min(empties, SOLVED_EMPTIES)))
                if black_perfect is not None:
                    diff = 2 * black_perfect - 64
                targets.append(diff if black_to_move else -diff)
                games.append(number)
    return (numpy.array(sparse), numpy.array(dense, dtype=float),
            numpy.array(targets, dtype=float), numpy.array(games))


def fit(sparse, dense, targets):
    """Ridge least squares by conjugate gradients on the normal equations."""
    rows = len(targets)

    def forward(w):
        return w[sparse].sum(axis=1) + dense @ w[OFFSETS[-1]:]

    def backward(r):
        out = numpy.bincount(sparse.ravel(), weights=numpy.repeat(r, sparse.shape[1]),
                             minlength=COLUMNS).astype(float)
        out[OFFSETS[-1]:] += dense.T @ r
        return out

    ridge = numpy.full(COLUMNS, RIDGE)
    ridge[OFFSETS[-1]:] = 0.0

    def normal(w):
        return backward(forward(w)) + ridge * w

    w = numpy.zeros(COLUMNS)
    r = backward(targets) - normal(w)
    p = r.copy()
    rr = r @ r
    for _ in range(300):
        q = normal(p)
        step = rr / (p @ q)
        w += step * p
        r -= step * q
        new = r @ r
        if new < 1e-10 * rows:
            break
        p = r + (new / rr) * p
        rr = new
    residual = numpy.sqrt(numpy.mean((forward(w) - targets) ** 2))
    return w, residual


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--perfect-play":
        write_perfect_play(sys.argv[2:])
        return
    sparse, dense, targets, games = read_samples()
    # A tenth of the games held out tells whether the fit generalises.
    hold = games % 10 == 0
    w, _ = fit(sparse[~hold], dense[~hold], targets[~hold])
    held = numpy.sqrt(numpy.mean((w[sparse[hold]].sum(axis=1) + dense[hold] @ w[OFFSETS[-1]:]
                                  - targets[hold]) ** 2))
    w, residual = fit(sparse, dense, targets)
    scaled = numpy.rint(16 * w).astype(int)
    tables = []
    for k, length in enumerate(LENGTHS):
        values = [scaled[OFFSETS[k] + CANONICAL[k][i]] for i in range(3 ** length)]
        body = ",\n    ".join(", ".join(str(v) for v in values[i:i + 16])
                              for i in range(0, len(values), 16))
        tables.append("inline constexpr std::array<std::int16_t, %d> kLine%d = {\n    %s};\n"
                      % (3 ** length, k, body))
    OUT.write_text(
        "#pragma once\n\n"
        "#include <array>\n"
        "#include <cstdint>\n\n"
        "// Written by scripts/solve/fit_evaluation.py from the 2024 games (%d positions, a\n"
        "// residual of %.1f discs, %.1f on a tenth of the games held out of the fit); 1/16 discs\n"
        "// of the difference with perfect play. kLineK holds a weight for each filling of a line\n"
        "// of kind K, its squares read along the line as base-3 digits (0 empty, 1 the side to\n"
        "// move's, 2 the other's), the first square the lowest digit.\n"
        "// clang-format off\n"
        "namespace velmo::solve {\n\n"
        "%s\n"
        "inline constexpr int kMobilityWeight = %d;\n"
        "inline constexpr int kFrontierWeight = %d;\n\n"
        "}  // namespace velmo::solve\n"
        "// clang-format on\n"
        % (len(targets), residual, held, "\n".join(tables), scaled[OFFSETS[-1]],
           scaled[OFFSETS[-1] + 1]))
    print(len(targets), "positions, residual", residual, "held out", held,
          "mobility", scaled[OFFSETS[-1]], "frontier", scaled[OFFSETS[-1] + 1])


if __name__ == "__main__":
    main()

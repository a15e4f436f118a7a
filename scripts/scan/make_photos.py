#!/usr/bin/python3
"""Writes synthetic sheet photos with their truths (photos.tsv) for the C++ reader.

  /usr/bin/python3 scripts/scan/make_photos.py --tests
      the few small photos committed in tests/data/scan/
  /usr/bin/python3 scripts/scan/make_photos.py --bench 1000 [--out DIR]
      the benchmark: 1000 photos for each writer set (MNIST's held-out part and scikit-learn's
      digits) in DIR/{mnist,sklearn}/, half of them printed sheets with fiducials
  /usr/bin/python3 scripts/scan/make_photos.py --tune 200 [--out DIR] [--variation hard]
      a set for tuning the reader's thresholds, in DIR/tune-mnist/: other games and other
      random seeds than the benchmark's, so that tuning never sees a benchmark photo. MNIST
      writers only: scikit-learn's writers stay unseen by the network and by every threshold
      (the hard variation gives a weaker reading to tune on)

Only the 2025 games are used, which the network never saw in training. The benchmark takes its
games from the second half of the year; the committed photos take the first seven games and the
tuning set the rest of the first half, so no two of them share a game.
"""

import argparse
import multiprocessing as mp
import os

import cv2
import numpy as np

import dataset
import sheets

REPO = os.path.dirname(os.path.dirname(sheets.HERE))
HEADER = "file\tfiducials\twriters\tmoves\tgrid\tcorners\n"


def row(name, fiducials, writers, moves, grid, corners):
    pts = " ".join(f"{x:.1f},{y:.1f}" for x, y in corners)
    return (f"{name}\t{int(fiducials)}\t{writers}\t{moves}\t{','.join(map(str, grid))}\t"
            f"{pts}\n")


def write_set(folder, items, writers, seed, long_side=None, quality=None, variation="normal"):
    """items: (file name, moves, fiducials or None, cut or None)."""
    os.makedirs(folder, exist_ok=True)
    digits = dataset._digits(writers)  # pylint: disable=protected-access
    rng = np.random.default_rng(seed)
    lines = []
    for name, moves, fid, cut in items:
        jpeg, grid, corners, fid = sheets.make_photo(moves, digits, rng, fiducials=fid, cut=cut,
                                                     variation=variation, long_side=long_side,
                                                     quality=quality)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(jpeg.tobytes())
        shown = moves if cut is None else moves[: 2 * cut]
        lines.append(row(name, fid, writers.split("-")[0], shown, grid, corners))
    return lines


def tests():
    folder = os.path.join(REPO, "tests", "data", "scan")
    games = sheets.load_games(2025)
    short = next(g for g in games if len(g) < 120)  # a game that ended before the board filled
    lines = []
    lines += write_set(folder, [("sheet-01.jpg", games[0], True, None),
                                ("sheet-02.jpg", games[1], False, None),
                                ("sheet-03.jpg", short, True, None),
                                ("sheet-04.jpg", games[2], False, 40)],
                       "mnist-test", 1801, long_side=900, quality=72)
    lines += write_set(folder, [("sheet-05.jpg", games[3], True, None),
                                ("sheet-06.jpg", games[4], False, None)],
                       "sklearn", 1802, long_side=900, quality=72)
    lines += odd_photos(folder, games)
    with open(os.path.join(folder, "photos.tsv"), "w", encoding="ascii") as f:
        f.write(HEADER)
        f.writelines(lines)


def _turn(jpeg, corners, code):
    """The photo turned a quarter or half turn; the corners follow their squares."""
    img = cv2.imdecode(jpeg, cv2.IMREAD_COLOR)
    h, w = img.shape[:2]
    turned = cv2.rotate(img, code)
    if code == cv2.ROTATE_180:
        pts = [(w - 1 - x, h - 1 - y) for x, y in corners]
    else:  # ROTATE_90_CLOCKWISE: (x, y) -> (h - 1 - y, x)
        pts = [(h - 1 - y, x) for x, y in corners]
    ok, buf = cv2.imencode(".jpg", turned, [cv2.IMWRITE_JPEG_QUALITY, 72])
    assert ok
    return buf, pts


def odd_photos(folder, games):
    """Sheets upside down and sideways, a blank printed sheet, and a picture of no sheet."""
    digits = dataset._digits("mnist-test")  # pylint: disable=protected-access
    rng = np.random.default_rng(1803)
    lines = []
    for name, moves, code in (("sheet-07.jpg", games[5], cv2.ROTATE_180),
                              ("sheet-08.jpg", games[6], cv2.ROTATE_90_CLOCKWISE)):
        jpeg, grid, corners, fid = sheets.make_photo(moves, digits, rng, fiducials=True,
                                                     long_side=900, quality=72)
        jpeg, corners = _turn(jpeg, corners, code)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(jpeg.tobytes())
        lines.append(row(name, fid, "mnist", moves, grid, corners))
    jpeg, grid, corners, fid = sheets.make_photo("", digits, rng, fiducials=True, long_side=900,
                                                 quality=72)
    with open(os.path.join(folder, "blank-sheet.jpg"), "wb") as f:
        f.write(jpeg.tobytes())
    lines.append(row("blank-sheet.jpg", fid, "-", "", grid, corners))
    table = sheets._background(700, 900, rng)  # pylint: disable=protected-access
    for _ in range(6):  # some shapes, no grid
        c = tuple(float(v) for v in rng.uniform(0, 1, 3))
        cv2.rectangle(table, tuple(int(v) for v in rng.integers(0, 800, 2)),
                      tuple(int(v) for v in rng.integers(0, 800, 2)), c, -1)
        cv2.circle(table, tuple(int(v) for v in rng.integers(0, 800, 2)),
                   int(rng.integers(10, 120)), c, int(rng.integers(2, 12)))
    ok, buf = cv2.imencode(".jpg", (table[..., ::-1] * 255).astype(np.uint8),
                           [cv2.IMWRITE_JPEG_QUALITY, 72])
    assert ok
    with open(os.path.join(folder, "no-sheet.jpg"), "wb") as f:
        f.write(buf.tobytes())
    lines.append("no-sheet.jpg\t0\t-\t\t-\t-\n")
    return lines


def photo_set(count, out, variation, workers, games, prefix, seed, sets=("mnist-test", "sklearn")):
    for k, writers in enumerate(sets):
        rng = np.random.default_rng(seed + k)
        name = writers.split("-")[0]
        items = [(f"{name}-{i:04d}.jpg", games[rng.integers(len(games))], i % 2 == 0, None)
                 for i in range(count)]
        folder = os.path.join(out, prefix + name)
        chunks = [(folder, items[i : i + 25], writers, seed + 10 + 1000 * k + i, None, None,
                   variation) for i in range(0, len(items), 25)]
        with mp.get_context("fork").Pool(workers) as pool:
            lines = [line for part in pool.starmap(write_set, chunks) for line in part]
        with open(os.path.join(folder, "photos.tsv"), "w", encoding="ascii") as f:
            f.write(HEADER)
            f.writelines(lines)
        print(f"{count} photos in {folder}")


def bench(count, out, variation, workers):
    games = sheets.load_games(2025)
    photo_set(count, out, variation, workers, games[len(games) // 2 :], "", 1900)


def tune(count, out, variation, workers):
    games = sheets.load_games(2025)
    photo_set(count, out, variation, workers, games[10 : len(games) // 2], "tune-", 5900,
              sets=("mnist-test",))


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tests", action="store_true")
    ap.add_argument("--bench", type=int, default=0, help="benchmark photos per writer set")
    ap.add_argument("--tune", type=int, default=0, help="tuning photos per writer set")
    ap.add_argument("--variation", choices=("normal", "hard"), default="normal")
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--out", default=os.path.join(sheets.HERE, "out", "bench"))
    args = ap.parse_args()
    if args.tests:
        tests()
    if args.bench:
        bench(args.bench, args.out, args.variation, args.workers)
    if args.tune:
        tune(args.tune, args.out, args.variation, args.workers)
    if not args.tests and not args.bench and not args.tune:
        ap.error("nothing to do: --tests, --bench N or --tune N")


if __name__ == "__main__":
    main()

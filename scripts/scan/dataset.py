"""Cell crops cut from synthetic photos, made in parallel worker processes."""

import multiprocessing as mp

import cv2
import numpy as np

import sheets

_DIGITS = {}


def _digits(name):
    if name not in _DIGITS:
        if name == "sklearn":
            _DIGITS[name] = sheets.load_sklearn()
        else:
            train, val, test = sheets.split_mnist(sheets.load_mnist())
            _DIGITS["mnist-train"], _DIGITS["mnist-val"], _DIGITS["mnist-test"] = train, val, test
    return _DIGITS[name]


def _job(args):
    seed, count, writers, year, corner_jitter, hard_share, cut_share, augment, distant = args
    cv2.setNumThreads(1)
    rng = np.random.default_rng(seed)
    digits = _digits(writers)
    games = sheets.load_games(year)
    keep = sheets.read_indices()
    xs, ys = [], []
    for _ in range(count):
        moves = games[rng.integers(len(games))]
        n = len(moves) // 2
        cut = int(rng.integers(1, n)) if rng.random() < cut_share else None
        variation = "hard" if rng.random() < hard_share else "normal"
        jpeg, grid, corners, _ = sheets.make_photo(moves, digits, rng, variation=variation,
                                                   cut=cut, augment=augment, distant=distant)
        gray = cv2.imdecode(jpeg, cv2.IMREAD_GRAYSCALE)
        if corner_jitter:
            side = np.linalg.norm(corners[1] - corners[0]) / 8.0
            corners = corners + rng.normal(0, corner_jitter * side, corners.shape)
        cells = sheets.cut_cells(gray, corners)[keep]
        xs.append(np.round(cells * 255).astype(np.uint8))
        ys.append(np.asarray([grid[i] for i in keep], np.int64))
    return np.stack(xs), np.stack(ys)


def make_cells(photos, writers, year, seed, corner_jitter=0.0, hard_share=0.0, cut_share=0.0,
               workers=6, augment=False, distant=0.0):
    """(photos x 60 x INPUT_SIZE x INPUT_SIZE uint8 ink, photos x 60 labels) from PHOTOS
    synthetic photos."""
    chunk = 25
    jobs = []
    left, k = photos, 0
    while left > 0:
        n = min(chunk, left)
        jobs.append((seed * 100003 + k, n, writers, year, corner_jitter, hard_share, cut_share,
                     augment, distant))
        left -= n
        k += 1
    ctx = mp.get_context("fork")
    with ctx.Pool(workers) as pool:
        parts = pool.map(_job, jobs)
    return np.concatenate([p[0] for p in parts]), np.concatenate([p[1] for p in parts])

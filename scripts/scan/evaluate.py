#!/usr/bin/python3
"""Reads synthetic photos of held-out games with models/cells.onnx through OpenCV's dnn module
(the runtime the program uses) and prints per-cell and per-digit accuracy for each writer set:
MNIST's held-out part and scikit-learn's 8x8 digits (writers the network never saw).

The grid corners are the true ones moved by a little noise, as a grid finder would give them; the
decoder that chooses the legal game is the C++ side's and is not measured here.
"""

import argparse
import json
import os
import time

import cv2
import numpy as np

import dataset
import sheets
import train


def digit_counts(truth, guess):
    """(digits right, digits written) for one cell: a number of another length loses them all."""
    t = str(truth) if truth else ""
    g = str(guess) if guess else ""
    if len(t) != len(g):
        return 0, len(t)
    return sum(a == b for a, b in zip(t, g)), len(t)


def measure(net, writers, photos, seed, variation, workers):
    xs, ys = dataset.make_cells(photos, writers, 2025, seed, corner_jitter=0.02,
                                hard_share=1.0 if variation == "hard" else 0.0, workers=workers)
    x = xs.reshape(-1, 1, sheets.INPUT_SIZE, sheets.INPUT_SIZE).astype(np.float32) / 255.0
    out = []
    for k in range(0, len(x), 600):
        net.setInput(x[k : k + 600])
        out.append(net.forward().copy())
    logp = np.concatenate(out).reshape(ys.shape[0], 60, sheets.CLASSES)
    guess = logp.argmax(-1)
    right = guess == ys
    top3 = (np.argsort(-logp, -1)[..., :3] == ys[..., None]).any(-1)
    dr = dw = 0
    for t, g in zip(ys.ravel(), guess.ravel()):
        a, b = digit_counts(int(t), int(g))
        dr += a
        dw += b
    written = ys > 0
    true_lp = np.take_along_axis(logp, ys[..., None], -1)[..., 0]
    pairs = {}
    for t, g in zip(ys[~right], guess[~right]):
        pairs[(int(t), int(g))] = pairs.get((int(t), int(g)), 0) + 1
    worst = sorted(pairs.items(), key=lambda kv: -kv[1])[:8]
    return {
        "confusions": [f"{t}->{g} x{n}" for (t, g), n in worst],
        "photos": int(ys.shape[0]),
        "cells": float(right.mean()),
        "written_cells": float(right[written].mean()),
        "empty_cells": float(right[~written].mean()) if (~written).any() else None,
        "digits": dr / max(dw, 1),
        "top3_cells": float(top3.mean()),
        "sheets_all_cells_right": float(right.all(axis=1).mean()),
        "mean_true_logprob": float(true_lp.mean()),
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--photos", type=int, default=300, help="photos per writer set")
    ap.add_argument("--variation", choices=("normal", "hard"), default="normal")
    ap.add_argument("--model", default=train.MODEL)
    ap.add_argument("--json", help="also write the figures to this file")
    ap.add_argument("--settings", action="store_true",
                    help="also keep the figures in models/cells.json, beside the training facts")
    ap.add_argument("--workers", type=int, default=4)
    args = ap.parse_args()
    net = cv2.dnn.readNetFromONNX(args.model)
    results = {}
    t0 = time.time()
    for k, writers in enumerate(("mnist-test", "sklearn")):
        r = measure(net, writers, args.photos, 700 + k, args.variation, args.workers)
        results[writers.split("-")[0]] = r
        print(f"{writers:10s} {r['photos']} photos: cells {r['cells'] * 100:.2f} % "
              f"(written {r['written_cells'] * 100:.2f} %), digits {r['digits'] * 100:.2f} %, "
              f"top-3 cells {r['top3_cells'] * 100:.2f} %, "
              f"sheets with every cell right {r['sheets_all_cells_right'] * 100:.1f} % "
              f"({time.time() - t0:.0f} s)", flush=True)
        print("   most frequent misreadings (true->read):", ", ".join(r["confusions"]))
    if args.json:
        with open(args.json, "w", encoding="ascii") as f:
            json.dump({"variation": args.variation, **results}, f, indent=2)
            f.write("\n")
    if args.settings:
        with open(train.SETTINGS, encoding="ascii") as f:
            settings = json.load(f)
        key = f"evaluation_{args.photos}_photos_per_set_{args.variation}"
        settings[key] = {name: {"cells": round(r["cells"], 4), "digits": round(r["digits"], 4),
                                "top3_cells": round(r["top3_cells"], 4)}
                         for name, r in results.items()}
        with open(train.SETTINGS, "w", encoding="ascii") as f:
            json.dump(settings, f, indent=2)
            f.write("\n")


if __name__ == "__main__":
    main()

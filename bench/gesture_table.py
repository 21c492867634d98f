#!/usr/bin/env python3
"""Turns gesture_bench's JSON output into a Markdown table: a row per gesture,
for each list size ours and the baseline side by side, in milliseconds.

    gesture_bench --benchmark_format=json > gestures.json
    bench/gesture_table.py gestures.json
"""
import json
import sys


def main(path):
    with open(path) as file:
        report = json.load(file)
    times = {}
    gestures, sizes = [], []
    for run in report["benchmarks"]:
        gesture, size, side = run["run_name"].split("/")[:3]
        if gesture not in gestures:
            gestures.append(gesture)
        if size not in sizes:
            sizes.append(size)
        times[gesture, size, side] = run["real_time"]
    print("Load average: " + ", ".join(f"{x:.2f}" for x in report["context"].get("load_avg", [])))
    print()
    print("| gesture | " + " | ".join(f"{int(s):,} ours | {int(s):,} standard" for s in sizes) + " |")
    print("|---|" + "---:|---:|" * len(sizes))

    def cell(key):
        return f"{times[key]:.2f}" if key in times else "—"

    for gesture in gestures:
        cells = [cell((gesture, size, side)) for size in sizes for side in ("ours", "standard")]
        print(f"| {gesture} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main(sys.argv[1])

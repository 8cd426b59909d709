#!/usr/bin/env python3
"""Runs the benchmark programs that measure a path beside its floor and prints the table of
docs/performance.md: path, goal, floor, figure, ratio of the medians, spread, met or not.

    python3 bench/floors.py BUILD_DIR [--cpu N] [--repetitions R] [--program NAME ...]

BUILD_DIR is a Release build folder holding bench/. With --cpu every program is pinned to that
core with taskset (the machine is shared; one core keeps the programs from each other's way).
Each program runs once, all its benchmarks with R repetitions; every ratio compares two medians
of the same run. The spread is the coefficient of variation of the repetitions, floor / path.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

# (program, path benchmark, floor benchmark, goal ratio or None, what the row says)
ROWS = [
    ("foundation_bench", "BM_ResolveExactSpelling", "BM_PlainStat", 1.5,
     "file name in its exact spelling", "stat of the same path"),
    ("foundation_bench", "BM_ResolveOtherLetterCase", "BM_PlainStat", 3.0,
     "file name in another letter case (settled folders)", "stat of the same path"),
    ("foundation_bench", "BM_ResolveOtherLetterCaseInAFolderJustChanged/min_time:0.500", "BM_PlainStat", None,
     "… in a folder changed a moment ago", "stat of the same path"),
]
for lines in (500, 5000):
    ROWS.append(("settings_ini_bench", f"BM_OpenIniAndTenLookups/{lines}", f"BM_ReadBytesFindLineEnds/{lines}",
                 1.5 if lines == 5000 else None, f"OpenIni + 10 look-ups, {lines} lines",
                 "read the bytes, find the line ends"))
for lines, label in ((0, "Program.ini, 29 lines"), (500, "500 lines"), (5000, "5,000 lines"), (50000, "50,000 lines")):
    ROWS.append(("settings_ini_bench", f"BM_LoadIniString/{lines}", f"BM_NewQSettingsRead/{lines}", 0.5,
                 f"LoadIniString, {label}", "a new QSettings"))
ROWS += [
    ("settings_ini_bench", "BM_LoadIniStringResolved", "BM_NewQSettingsRead/0", 0.5,
     "LoadIniString through the file service (PfadHolen)", "a new QSettings"),
    ("settings_ini_bench", "BM_LoadIniStringOfAFileJustChanged/min_time:0.500", "BM_NewQSettingsRead/0", None,
     "LoadIniString of a file changed a moment ago", "a new QSettings"),
    ("presets_tick_bench", "CyclicTick", "IniReadPlusFiveWrites", 1.3,
     "cyclic tick, five machines", "bare read of Program.ini + 5 writes"),
]
for rows in (10, 100, 1000):
    ROWS.append(("selection_bench", f"StartTrue/{rows}", f"StartTrueFloor/{rows}", 2.0,
                 f"Start_S shown and painted, {rows} brands", "same SQLite read + 10 labels painted"))
for rows in (10, 100, 1000):
    ROWS.append(("selection_bench", f"OkEditMode/{rows}", f"OkEditModeFloor/{rows}", 1.5,
                 f"write-back of the list, {rows} brands", "same updates, one prepared statement"))
for rows in (10, 100, 1000):
    ROWS.append(("selection_bench", f"StoreAlone/{rows}", f"OkEditModeFloor/{rows}", 1.5,
                 f"… the store alone, without the change log's record, {rows} brands",
                 "same updates, one prepared statement"))
for width in (800, 1024, 1280):
    ROWS.append(("presets_show_bench", f"ShowPresetsPage/{width}/manual_time", f"PaintSamePixels/{width}", 2.0,
                 f"Show to the first painted frame, {width}", "same pixels, one QPainter pass"))
for width in (800, 1024, 1280):
    ROWS.append(("presets_show_bench", f"ShowPresetsPage/{width}/manual_time", f"ShowEmptyWidget/{width}/manual_time",
                 2.0, f"Show to the first painted frame, {width}", "an empty widget shown"))

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def run(program, build, cpu, repetitions):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        name = out.name
    command = [os.path.join(build, "bench", program), f"--benchmark_repetitions={repetitions}",
               "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2",
               f"--benchmark_out={name}", "--benchmark_out_format=json"]
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    subprocess.run(command, check=True, env=env, stdout=subprocess.DEVNULL)
    with open(name) as f:
        data = json.load(f)
    os.unlink(name)
    figures = {}
    for b in data["benchmarks"]:
        kind = b.get("aggregate_name")
        if kind not in ("median", "cv"):
            continue
        base = b["run_name"]
        entry = figures.setdefault(base, {})
        if kind == "median":
            entry["median"] = b["real_time"] * UNIT[b["time_unit"]]
            entry["counters"] = {k: v for k, v in b.items() if k in ("listings", "paints", "reports", "grabbed")}
        else:
            entry["cv"] = b["real_time"]
    return figures


def shown(seconds):
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    if seconds >= 1e-6:
        return f"{seconds * 1e6:.2f} µs"
    return f"{seconds * 1e9:.0f} ns"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--cpu", type=int)
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--program", action="append", help="run only this program's rows (repeatable)")
    args = parser.parse_args()
    rows = [row for row in ROWS if not args.program or row[0] in args.program]
    programs = []
    for row in rows:
        if row[0] not in programs:
            programs.append(row[0])
    figures = {}
    for program in programs:
        print(f"running {program}", file=sys.stderr)
        figures[program] = run(program, args.build, args.cpu, args.repetitions)
    print("| path | goal | floor | floor median | path median | ratio | spread (cv floor / path) | met |")
    print("|---|---|---|---|---|---|---|---|")
    for program, path, floor, goal, what, floor_what in rows:
        p = figures[program].get(path)
        f = figures[program].get(floor)
        if not p or not f:
            print(f"| {what} | | {floor_what} | missing | missing | | | |")
            continue
        ratio = p["median"] / f["median"]
        goal_text = f"≤ {goal:g}×" if goal else "—"
        met = "—" if goal is None else ("yes" if ratio <= goal else "**no**")
        print(f"| {what} | {goal_text} | {floor_what} | {shown(f['median'])} | {shown(p['median'])} | "
              f"{ratio:.2f}× | {f['cv']:.1%} / {p['cv']:.1%} | {met} |")


if __name__ == "__main__":
    main()

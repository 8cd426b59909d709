#!/usr/bin/env python3
"""Runs the benchmark programs that measure a path beside its floor (and, where one exists,
beside a peer that does the same job its own way) and prints the tables of
docs/performance.md: each path with its goal, its floor and its peer, from one or more runs,
and how each path and its floor grow with ten and a hundred times the work.

    python3 bench/floors.py BUILD_DIR [--cpu N] [--runs K] [--repetitions R] [--program NAME ...]

BUILD_DIR is a build folder holding bench/. With --cpu every program is pinned to that core
with taskset (the machine is shared; one core keeps the programs out of each other's way).
Each run starts every program once, all its benchmarks with R repetitions; every ratio
compares two medians of the same run. The spread is the coefficient of variation of the
repetitions, floor / path. A floor is the least work the same result needs, measured in the
same run; a peer (QSettings, the sqlite3 program, an empty Qt window) is a comparison, shown
in its own column. The allocator runs with glibc's own thresholds, as the panel program runs,
unless TESSARO_BENCH_MALLOC=fixed is in the environment.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile


class Row:
    def __init__(self, program, path, floor, goal, what, floor_what, peer=None, peer_what=None, goal_of="floor"):
        self.program, self.path, self.floor, self.goal = program, path, floor, goal
        self.what, self.floor_what, self.peer, self.peer_what, self.goal_of = what, floor_what, peer, peer_what, goal_of


ROWS = [
    Row("foundation_bench", "BM_ResolveExactSpelling", "BM_PlainStat", 1.5,
        "file name in its exact spelling", "stat of the same path"),
    Row("foundation_bench", "BM_ResolveOtherLetterCase", "BM_PlainStat", 3.0,
        "file name in another letter case (settled folders)", "stat of the same path"),
    Row("foundation_bench", "BM_ResolveOtherLetterCaseInAFolderJustChanged/min_time:0.500", "BM_PlainStat", None,
        "… in a folder changed a moment ago", "stat of the same path"),
]
for lines in (500, 5000):
    ROWS.append(Row("settings_ini_bench", f"BM_OpenIniAndTenLookups/{lines}", f"BM_ReadBytesFindLineEnds/{lines}",
                    1.5 if lines == 5000 else None, f"OpenIni + 10 look-ups, {lines} lines",
                    "read the bytes, find the line ends"))
for lines, label in ((0, "Program.ini, 29 lines"), (500, "500 lines"), (5000, "5,000 lines"), (50000, "50,000 lines")):
    ROWS.append(Row("settings_ini_bench", f"BM_LoadIniString/{lines}", f"BM_StatOfTheFile/{lines}", 0.5,
                    f"LoadIniString of a settled file, {label}", "one stat of the file",
                    f"BM_NewQSettingsRead/{lines}", "a new QSettings", goal_of="peer"))
ROWS += [
    Row("settings_ini_bench", "BM_LoadIniStringResolved", "BM_StatOfTheFile/0", 0.5,
        "LoadIniString through the file service (PfadHolen)", "one stat of the file",
        "BM_NewQSettingsRead/0", "a new QSettings", goal_of="peer"),
]
for lines in (50, 500, 5000):
    ROWS.append(Row("settings_ini_bench", f"BM_FirstLookupAfterAChange/{lines}", f"BM_BareRead/{lines}", 3.0,
                    f"first look-up after the file changed, {lines} lines", "open, read, close the file"))
for records in (0, 10000):
    ROWS.append(Row("change_log_bench", f"BM_AppendOneWritesRecords/{records}", "BM_FloorInsertFiveRowsOnAnOpenConnection",
                    None, f"change log: one write's five records appended, {records:,} records before",
                    "the five rows inserted on a connection kept open, the log's index included"))
ROWS += [
    Row("presets_tick_bench", "CyclicTick", "StatSwitchReadFiveReads", 1.5,
        "cyclic tick, five machines", "one stat + the switch's read + the 5 machines' timers read"),
]
for rows in (10, 100, 1000):
    ROWS.append(Row("selection_bench", f"StartTrue/{rows}", f"StartTrueFloor/{rows}", 1.5,
                    f"Start_S shown and painted, {rows} brands", "every row stepped, 100 read + the ten rows' pixels painted once"))
for rows in (10, 100, 1000):
    ROWS.append(Row("selection_bench", f"OkEditMode/{rows}", f"OkEditModeFloor/{rows}", 1.5,
                    f"write-back of the list with its change-log record, {rows} brands",
                    "same updates, one prepared statement + the record's insert"))
for rows in (10, 100, 1000):
    ROWS.append(Row("selection_bench", f"StoreAlone/{rows}", f"StoreAloneFloor/{rows}", 1.5,
                    f"… the store alone, {rows} brands", "same updates, one prepared statement"))
for width in (800, 1024, 1280):
    ROWS.append(Row("presets_show_bench", f"ShowPresetsPage/{width}/manual_time",
                    f"ShowEmptyWidget/{width}/manual_time", 2.0,
                    f"Show to the first painted frame, {width}", "an empty widget shown"))
for width in (800, 1024, 1280):
    ROWS.append(Row("presets_show_bench@fixed", f"ShowPresetsPage/{width}/manual_time",
                    f"ShowEmptyWidget/{width}/manual_time", 2.0,
                    f"… the same with glibc's thresholds fixed, {width}", "an empty widget shown"))
for width in (800, 1024, 1280):
    ROWS.append(Row("presets_show_bench", f"CreateAndShowPresetsPage/{width}/manual_time",
                    f"CreateAndShowEmptyWidget/{width}/manual_time", None,
                    f"page created and shown to the first painted frame, {width}", "an empty widget created and shown"))
ROWS += [
    Row("admin_bench", "BM_AdminExport/100/real_time", "BM_BareStart/real_time", 2.0,
        "tessaro-admin brands export, 100 brands", "a bare program started and ended (/bin/true)",
        "BM_Sqlite3Export/100/real_time", "the sqlite3 program", goal_of="peer"),
    Row("admin_bench", "BM_AdminImport/100/real_time", "BM_BareStart/real_time", 2.0,
        "tessaro-admin brands import, 100 brands", "a bare program started and ended (/bin/true)",
        "BM_Sqlite3Import/100/real_time", "the sqlite3 program", goal_of="peer"),
]
ROWS += [
    Row("admin_bench", "BM_AdminStart/real_time", "BM_BareStart/real_time", 2.0,
        "tessaro-admin start and exit (--version)", "a bare program started and ended (/bin/true)",
        "BM_Sqlite3Start/real_time", "the sqlite3 program (--version)", goal_of="peer"),
    Row("admin_bench", "BM_AdminStart/real_time", "BM_EmptyCoreProgramStart/real_time", None,
        "… against an empty Qt Core program", "an empty QCoreApplication on the same libraries, started and ended"),
    Row("panel_bench", "BM_PanelFirstFrame/real_time", "BM_BareStart/real_time", 1.5,
        "tessaro-panel start to the first painted frame", "a bare program started and ended (/bin/true)",
        "BM_EmptyWindowFirstFrame/real_time", "an empty Qt Widgets window's start to its first frame", goal_of="peer"),
]

# (what, program, path pattern, floor pattern, the three sizes, unit of work)
GROWTH = [
    ("OpenIni + 10 look-ups", "settings_ini_bench", "BM_OpenIniAndTenLookups/{}", "BM_ReadBytesFindLineEnds/{}",
     (500, 5000), "line"),
    ("LoadIniString of a settled file", "settings_ini_bench", "BM_LoadIniString/{}", "BM_StatOfTheFile/{}",
     (500, 5000, 50000), "line"),
    ("first look-up after the file changed", "settings_ini_bench", "BM_FirstLookupAfterAChange/{}", "BM_BareRead/{}",
     (50, 500, 5000), "line"),
    ("Start_S shown and painted", "selection_bench", "StartTrue/{}", "StartTrueFloor/{}", (10, 100, 1000), "brand"),
    ("write-back with its record", "selection_bench", "OkEditMode/{}", "OkEditModeFloor/{}", (10, 100, 1000), "brand"),
    ("the store alone", "selection_bench", "StoreAlone/{}", "StoreAloneFloor/{}", (10, 100, 1000), "brand"),
    ("tessaro-admin brands export (floor: the sqlite3 program)", "admin_bench", "BM_AdminExport/{}/real_time",
     "BM_Sqlite3Export/{}/real_time", (100, 1000, 10000), "brand"),
    ("tessaro-admin brands import (floor: the sqlite3 program)", "admin_bench", "BM_AdminImport/{}/real_time",
     "BM_Sqlite3Import/{}/real_time", (1, 10, 100), "brand"),
]

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def run(program, build, cpu, repetitions):
    """`program`, or "program@fixed": the same program with glibc's allocation thresholds fixed."""
    program, _, variant = program.partition("@")
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        name = out.name
    command = [os.path.join(build, "bench", program), f"--benchmark_repetitions={repetitions}",
               "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.2",
               f"--benchmark_out={name}", "--benchmark_out_format=json"]
    if cpu is not None:
        command = ["taskset", "-c", str(cpu)] + command
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    if variant == "fixed":
        env["TESSARO_BENCH_MALLOC"] = "fixed"
    subprocess.run(command, check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(name) as f:
        data = json.load(f)
    os.unlink(name)
    figures = {}
    for b in data["benchmarks"]:
        kind = b.get("aggregate_name")
        if kind not in ("median", "cv"):
            continue
        entry = figures.setdefault(b["run_name"], {})
        if kind == "median":
            entry["median"] = b["real_time"] * UNIT[b["time_unit"]]
        else:
            entry["cv"] = b["real_time"]
    return figures


def shown(seconds):
    if seconds < 0:
        return "−" + shown(-seconds)
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    if seconds >= 1e-6:
        return f"{seconds * 1e6:.2f} µs"
    return f"{seconds * 1e9:.0f} ns"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--cpu", type=int)
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--program", action="append", help="run only this program's rows (repeatable)")
    parser.add_argument("--json", help="also write the medians of every run to this file")
    args = parser.parse_args()
    rows = [row for row in ROWS if not args.program or row.program in args.program]
    programs = []
    for row in rows:
        binary = os.path.join(args.build, "bench", row.program.partition("@")[0])
        if row.program not in programs and os.path.exists(binary):
            programs.append(row.program)
    runs = []
    for r in range(args.runs):
        figures = {}
        for program in programs:
            print(f"run {r + 1}: {program}", file=sys.stderr)
            figures[program] = run(program, args.build, args.cpu, args.repetitions)
        runs.append(figures)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(runs, f, indent=1)
    malloc = "fixed" if os.environ.get("TESSARO_BENCH_MALLOC") == "fixed" else "glibc's own"
    print(f"{len(runs)} runs, allocation thresholds: {malloc}\n")
    names = "".join(chr(ord("A") + i) for i in range(len(runs)))
    print("| path | goal | floor | floor, path (" + ", ".join(names) + ") | ratio to the floor | cv floor / path | "
          "peer | peer (" + ", ".join(names) + ") | ratio to the peer | met |")
    print("|---|---|---|---|---|---|---|---|---|---|")

    def figure(figures, program, name):
        return figures.get(program, {}).get(name)

    for row in rows:
        pairs, ratios, cvs, peers, peer_ratios, goal_ratios = [], [], [], [], [], []
        for figures in runs:
            p = figure(figures, row.program, row.path)
            f = figure(figures, row.program, row.floor)
            if not p or not f:
                pairs.append("missing")
                continue
            pairs.append(f"{shown(f['median'])}, {shown(p['median'])}")
            ratios.append(p["median"] / f["median"])
            cvs.append(f"{f['cv']:.0%} / {p['cv']:.0%}")
            if row.peer:
                q = figure(figures, row.program, row.peer)
                if q:
                    peers.append(shown(q["median"]))
                    peer_ratios.append(p["median"] / q["median"])
            goal_ratios.append(peer_ratios[-1] if row.goal_of == "peer" and peer_ratios else ratios[-1])
        goal_text = "—" if row.goal is None else f"≤ {row.goal:g}× the {row.goal_of}"
        if row.goal is None or not goal_ratios:
            met = "—"
        else:
            hits = sum(1 for g in goal_ratios if g <= row.goal)
            met = "yes" if hits == len(goal_ratios) else ("**no**" if hits == 0 else f"in {hits} of {len(goal_ratios)} runs")
        ratio_text = " / ".join(f"{x:.2f}×" for x in ratios)
        peer_text = " / ".join(f"{x:.2f}×" for x in peer_ratios)
        print(f"| {row.what} | {goal_text} | {row.floor_what} | {'; '.join(pairs)} | {ratio_text} | {'; '.join(cvs)} | "
              f"{row.peer_what or '—'} | {'; '.join(peers) or '—'} | {peer_text or '—'} | {met} |")

    print("\n| path | work | path: slope per unit (" + ", ".join(names) + ") | floor: slope per unit | "
          "path at 10× / 100× the work, times its time at 1× | floor at 10× / 100× |")
    print("|---|---|---|---|---|---|")
    for what, program, path, floor, sizes, unit in GROWTH:
        if args.program and program not in args.program:
            continue
        slopes, floor_slopes, growth, floor_growth = [], [], [], []
        for figures in runs:
            p = [figure(figures, program, path.format(n)) for n in sizes]
            f = [figure(figures, program, floor.format(n)) for n in sizes]
            if not all(p) or not all(f):
                continue
            span = sizes[-1] - sizes[0]
            slopes.append(shown((p[-1]["median"] - p[0]["median"]) / span))
            floor_slopes.append(shown((f[-1]["median"] - f[0]["median"]) / span))
            growth.append(" / ".join(f"{x['median'] / p[0]['median']:.1f}" for x in p[1:]))
            floor_growth.append(" / ".join(f"{x['median'] / f[0]['median']:.1f}" for x in f[1:]))
        if not slopes:
            continue
        work = " / ".join(f"{n:,}" for n in sizes) + f" {unit}s"
        print(f"| {what} | {work} | {'; '.join(slopes)} | {'; '.join(floor_slopes)} | {'; '.join(growth)} | "
              f"{'; '.join(floor_growth)} |")


if __name__ == "__main__":
    main()

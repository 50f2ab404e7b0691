#!/bin/sh
# Runs the conversion benchmark, then times jconv5.exe and convert.py as
# programs on the same data, and prints the ratios: for 65,535 records of 10
# fields ("bench") and for 1,000 records of 50 fields of long text ("long").
# As programs, jconv5.exe is also set beside cp copying its input file, the
# least a program that reads a file and writes one can take.
#   bench/jconv5/compare.sh BUILD_DIR     (a build with TALLYO_BENCH=ON)
set -eu
build=$(cd "${1:?usage: compare.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

JCONV5_BENCH_DIR=$data "$build/bin/jconv5_bench" --benchmark_format=json \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true >"$data/bench.json"

python3 - "$data" "$build/bin/jconv5.exe" "$here/convert.py" <<'PY'
import json, subprocess, sys, time
data, exe, script = sys.argv[1:]
runs = {b["run_name"]: b["real_time"] for b in json.load(open(data + "/bench.json"))["benchmarks"]
        if b.get("aggregate_name") == "median"}
print("in process, median of 5 (ms):")
for case in ("", "Long"):
    for way in ("CsvToPdb", "PdbToCsv"):
        conv, floor = runs["BM_" + case + way], runs["BM_" + case + way + "Floor"]
        print("  %-13s %8.2f   floor %7.2f   ratio to floor %.2fx"
              % (case + way, conv, floor, conv / floor))

def best(cmd, n=5):
    times = []
    for _ in range(n):
        start = time.perf_counter()
        subprocess.run(cmd, check=True, cwd=data)
        times.append(time.perf_counter() - start)
    return min(times) * 1000

print("as programs, best of 5 (jconv5.exe, cp) and of 3 (convert.py), ms:")
for case in ("bench", "long"):
    ways = {
        "CsvToPdb": ["1", case + ".csv", "out.pdb", "Bench", case + ".ifo"],
        "PdbToCsv": ["2", case + ".pdb", "out.csv", "out.ifo"],
    }
    for way, args in ways.items():
        ours = best([exe] + args)
        copy = best(["cp", args[1], "copy.out"])
        python = best([sys.executable, script] + args, 3)
        print("  %-5s %-9s jconv5.exe %8.2f   cp %7.2f   jconv5 / cp %.2fx"
              "   convert.py %8.2f   python / jconv5 %.1fx"
              % (case, way, ours, copy, ours / copy, python, python / ours))
PY

#!/bin/sh
# Runs the conversion benchmark, then times jconv5.exe and convert.py as
# programs on the same data, and prints the ratios.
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
for way in ("CsvToPdb", "PdbToCsv"):
    conv, floor = runs["BM_" + way], runs["BM_" + way + "Floor"]
    print("  %-9s %8.2f   floor %7.2f   ratio to floor %.2fx" % (way, conv, floor, conv / floor))

def best(cmd, n=5):
    times = []
    for _ in range(n):
        start = time.perf_counter()
        subprocess.run(cmd, check=True, cwd=data)
        times.append(time.perf_counter() - start)
    return min(times) * 1000

ways = {
    "CsvToPdb": (["1", "bench.csv", "out.pdb", "Bench", "bench.ifo"],),
    "PdbToCsv": (["2", "bench.pdb", "out.csv", "bench.ifo"],),
}
print("as programs, best of 5 (ms):")
for way, (args,) in ways.items():
    ours = best([exe] + args)
    python = best([sys.executable, script] + args, 3)
    print("  %-9s jconv5.exe %8.2f   convert.py %8.2f   python / jconv5 %.1fx" % (way, ours, python, python / ours))
PY

#!/usr/bin/env bash
# Re-measures tools/trackgen/MeasuredLaps.csv: the best-lap quartiles of a full field of each
# class at each difficulty on every track (5 laps, seed 1), which `trackgen --tables` turns into
# the shipped time-trial ranges. Run it after changing the drivers, the cars or the tracks:
#   tools/trackgen/measure_laps.sh && build/tools/trackgen/trackgen --tables
set -euo pipefail
cd "$(dirname "$0")/../.."
zorvex=${ZORVEX:-build/app/zorvex}
out=tools/trackgen/MeasuredLaps.csv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
classes=(SuperLateModel AMod CrateLateModel BMod StreetStock)
levels=(Easy Medium Hard Insane)
for car in "${classes[@]}"; do
    for level in "${levels[@]}"; do
        # A verdict of FAIL (a lap band missed) still measures; the clean-field check below decides.
        # Each field's tracks one after the other: the fields themselves fill the cores.
        "$zorvex" race --all-tracks --jobs 1 --laps 5 --seed 1 --car "$car" --difficulty "$level" \
            >"$work/$car-$level.txt" 2>/dev/null || true &
        while (( $(jobs -r | wc -l) >= ${JOBS:-$(nproc)} )); do wait -n; done
    done
done
wait
{
    grep '^#' "$out"
    echo "Car,Track,Difficulty,BestLapQ1,BestLapMedian,BestLapQ3"
    for car in "${classes[@]}"; do
        for level in "${levels[@]}"; do
            grep -q 'clean field: yes' "$work/$car-$level.txt" || { echo "soak failed: $car $level" >&2; exit 1; }
        done
        # One row per track and difficulty, tracks in the race order, difficulties easiest first.
        for level in "${levels[@]}"; do
            awk -v car="$car" -v level="$level" '
                /^track / { track = $2; order++ }
                /best-lap quartiles/ { printf "%04d %s,%s,%s,%s,%s,%s\n", order, car, track, level, $3, $4, $5 }
            ' "$work/$car-$level.txt"
        done | sort -s -k1,1 | cut -d' ' -f2-
    done
} >"$work/MeasuredLaps.csv"
mv "$work/MeasuredLaps.csv" "$out"
echo "wrote $out ($(grep -vc -e '^#' -e '^Car,' "$out") rows)"

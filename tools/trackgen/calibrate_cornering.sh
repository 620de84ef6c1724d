#!/usr/bin/env bash
# Chooses tools/trackgen/CorneringOffsets.csv: races every class at every difficulty on every
# track (21 cars, 5 laps) with the cornering factors of all slots moved by each offset of
# OFFSETS, on each seed of SEEDS, and keeps per class and track the offsets whose races land
# best inside 1.1-1.4 x MIN_LAP_TIME (trackgen --choose-offsets). Then writes the balance
# tables from them and re-measures the time-trial laps. About a minute per offset and seed:
#   tools/trackgen/calibrate_cornering.sh
# TRACKS=DownUnderSpeedway,Brownstown limits it to those tracks; the others keep their offsets.
# The measured races are kept in build/cornering-samples.csv (with TRACKS, those of the other
# tracks stay); with --reuse the offsets are chosen again from that file without racing.
set -euo pipefail
cd "$(dirname "$0")/../.."
zorvex=${ZORVEX:-build/app/zorvex}
trackgen=${TRACKGEN:-build/tools/trackgen/trackgen}
read -r -a offsets <<<"${OFFSETS:--0.4 -0.3 -0.2 -0.1 0 0.1 0.2 0.3}"
read -r -a seeds <<<"${SEEDS:-1 2 3}"
classes=(SuperLateModel AMod CrateLateModel BMod StreetStock)
levels=(Easy Medium Hard Insane)
shipped=tools/trackgen/CorneringOffsets.csv
samples=build/cornering-samples.csv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Any stop before the end leaves the tables as they were shipped.
trap '"$trackgen" --tables >/dev/null' ERR INT TERM

reuse=false
if [[ "${1:-}" == --reuse ]]; then
    reuse=true
    offsets=()
fi
echo "Offset,Seed,Car,Track,Difficulty,Fastest,Median" >"$work/samples.csv"
for offset in "${offsets[@]}"; do
    awk -F, -v offset="$offset" '/^#/ || /^Car,/ { print; next } { print $1 "," $2 "," $3 "," offset }' \
        "$shipped" >"$work/uniform.csv"
    "$trackgen" --tables --offsets "$work/uniform.csv" >/dev/null
    for seed in "${seeds[@]}"; do
        for car in "${classes[@]}"; do
            for level in "${levels[@]}"; do
                # Each field's tracks one after the other: the fields themselves fill the cores.
                "$zorvex" race --all-tracks --jobs 1 ${TRACKS:+--tracks "$TRACKS"} --laps 5 --seed "$seed" --car "$car" --difficulty "$level" \
                    >"$work/$car-$level-$seed.txt" 2>/dev/null || true &
                while (( $(jobs -r | wc -l) >= ${JOBS:-$(nproc)} )); do wait -n; done
            done
        done
    done
    wait
    for seed in "${seeds[@]}"; do
        for car in "${classes[@]}"; do
            for level in "${levels[@]}"; do
                # A race where a car did not finish gives no sample.
                awk -v head="$offset,$seed,$car" -v level="$level" '
                    /^track / { track = $2 }
                    /^  fastest lap .* MIN_LAP_TIME/ {
                        fastest = $6
                        for (i = 1; i < NF; i++) if ($i == "median" && $(i + 1) == "lap") median = $(i + 2)
                    }
                    /^  finished / { split($2, n, "[/,]"); if (n[1] == n[2]) print head "," track "," level "," fastest "," median }
                ' "$work/$car-$level-$seed.txt" >>"$work/samples.csv"
            done
        done
    done
    echo "offset $offset: $(($(wc -l <"$work/samples.csv") - 1)) races measured"
done
if ! $reuse; then
    # A run over some tracks keeps the races kept for the others.
    if [[ -n "${TRACKS:-}" && -f "$samples" ]]; then
        awk -F, -v tracks=",$TRACKS," 'NR > 1 && index(tracks, "," $4 ",") == 0' "$samples" >>"$work/samples.csv"
    fi
    cp "$work/samples.csv" "$samples"
fi
"$trackgen" --choose-offsets "$samples"
trap - ERR INT TERM
"$trackgen" --tables >/dev/null
tools/trackgen/measure_laps.sh
"$trackgen" --tables

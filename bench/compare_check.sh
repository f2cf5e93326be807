#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times `specdb check` of a database against the two RapidJSON peers (rapidjson_read: fread and
# parse into its DOM; rapidjson_map: map and parse) as whole processes. The programs run in
# turn, round after round, with the order rotated each round, so that a load that comes and goes
# on a shared machine falls on all of them alike. Prints per program the medians of wall-clock
# time, processor time (user + system) and peak resident memory, and the medians of the per-round
# ratios of each specdb against each peer.
#
#   bench/compare_check.sh [--runs N] [--build DIR]... DATABASE
#
# Every --build DIR adds the specdb of that build (DIR/cli/specdb), e.g. a build of an older
# commit for a before-and-after; the peers and the runner come from the first. Default: build.
# A database to measure: build/bench/database_bench --megabytes 100 --runs 1 --keep FILE
set -euo pipefail

runs=11
builds=()
while [ $# -gt 1 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --build) builds+=("$2"); shift 2 ;;
    *) break ;;
  esac
done
[ $# -eq 1 ] || { echo "usage: $0 [--runs N] [--build DIR]... DATABASE" >&2; exit 2; }
database=$1
[ ${#builds[@]} -gt 0 ] || builds=(build)
measure=${builds[0]}/bench/measure_process
for program in "$measure" "${builds[0]}/bench/rapidjson_read" "${builds[0]}/bench/rapidjson_map"; do
  [ -x "$program" ] || { echo "missing $program: build the bench targets first" >&2; exit 2; }
done

names=() commands=()
for dir in "${builds[@]}"; do
  names+=("specdb[$dir]")
  commands+=("$dir/cli/specdb check $database")
done
names+=(rapidjson_read rapidjson_map)
commands+=("${builds[0]}/bench/rapidjson_read $database" "${builds[0]}/bench/rapidjson_map $database")
count=${#names[@]}

file_bytes=$(stat -c %s "$database")
results=$(mktemp)
trap 'rm -f "$results"' EXIT
echo "file: $database, $((file_bytes / 1000000)) MB; $runs rounds; load before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Once each beforehand, so that every program finds the file in the page cache.
for ((i = 0; i < count; i++)); do ${commands[$i]} > /dev/null; done
for ((round = 0; round < runs; round++)); do
  for ((k = 0; k < count; k++)); do
    i=$(((k + round) % count))
    # shellcheck disable=SC2086
    read -r wall user sys peak status < <("$measure" ${commands[$i]})
    [ "$status" -eq 0 ] || { echo "${names[$i]} exited with $status" >&2; exit 1; }
    echo "$round $i $wall $user $sys $peak" >> "$results"
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '\n%-40s %9s %9s %9s %7s\n' "program (medians)" "wall s" "cpu s" "peak MB" "x file"
for ((i = 0; i < count; i++)); do
  wall=$(awk -v i="$i" '$2 == i { print $3 }' "$results" | median)
  cpu=$(awk -v i="$i" '$2 == i { print $4 + $5 }' "$results" | median)
  peak=$(awk -v i="$i" '$2 == i { print $6 }' "$results" | median)
  awk -v n="${names[$i]}" -v w="$wall" -v c="$cpu" -v p="$peak" -v f="$file_bytes" \
    'BEGIN { printf "%-40s %9.3f %9.3f %9.1f %7.2f\n", n, w, c, p * 1024 / 1e6, p * 1024 / f }'
done

printf '\n%-52s %9s %9s\n' "median of the per-round ratios" "wall" "cpu"
peers=$((count - 2))
for ((s = 0; s < peers; s++)); do
  for p in $peers $((peers + 1)); do
    wall=$(awk -v s="$s" -v p="$p" '$2 == s { a[$1] = $3 } $2 == p { b[$1] = $3 } END { for (r in a) print a[r] / b[r] }' "$results" | median)
    cpu=$(awk -v s="$s" -v p="$p" '$2 == s { a[$1] = $4 + $5 } $2 == p { b[$1] = $4 + $5 } END { for (r in a) print a[r] / b[r] }' "$results" | median)
    printf '%-52s %9.2f %9.2f\n' "${names[$s]} / ${names[$p]}" "$wall" "$cpu"
  done
done

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up to a visible window and idle memory of one or more specedit programs, in alternating
# rounds on the current X display (e.g. under xvfb-run): the time from the start of the process
# to its first visible window (polled with xdotool every few milliseconds), and the resident
# memory after 3 s of idling. Prints the medians per program. Targets: 300 ms and 60 MB.
#
#   xvfb-run -a -s '-screen 0 1280x1024x24' bench/startup.sh [--rounds N] PROGRAM...
set -euo pipefail

rounds=7
if [ "${1:-}" = "--rounds" ]; then rounds=$2; shift 2; fi
[ $# -gt 0 ] || { echo "usage: $0 [--rounds N] PROGRAM..." >&2; exit 2; }
command -v xdotool >/dev/null || { echo "needs xdotool" >&2; exit 2; }

declare -A times memories
for ((r = 0; r < rounds; r++)); do
  for program in "$@"; do
    start=$(date +%s%N)
    "$program" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
      kill -0 "$pid" 2>/dev/null || { echo "$program ended before showing a window" >&2; exit 1; }
      sleep 0.002
    done
    shown=$(date +%s%N)
    sleep 3
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    times[$program]+="$(( (shown - start) / 1000000 )) "
    memories[$program]+="$(( rss / 1024 )) "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for program in "$@"; do
  printf '%s: start-up to a visible window %s ms (runs: %s), idle memory %s MB (runs: %s)\n' "$program" \
    "$(echo "${times[$program]}" | median)" "${times[$program]% }" \
    "$(echo "${memories[$program]}" | median)" "${memories[$program]% }"
done

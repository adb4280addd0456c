#!/usr/bin/env bash
# Peak memory of the window with a full roll, next to the same window empty and the minimal Qt
# window: the peer start-up harness's VmHWM two seconds after start, each run in a fresh home.
#
#   bench/e2e/full_roll_memory.sh -p peer-startup.sh -f FULL.twc \
#       -b "before=OLD/tapewise after=build/main/tapewise" [-n 5]
#
# -b   the binaries to compare, as NAME=PATH (default: now=build/main/tapewise)
# -n   measured runs of each (5)
# -f   the full roll: a tally file of 16,380 lines (needed)
# -p   the harness (default: peer-startup.sh found through $PEER_STARTUP)
# Each binary is measured empty and with the roll; the harness alternates the programs.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=5
binaries="now=build/main/tapewise"
roll=""
harness="${PEER_STARTUP:-}"
while getopts "b:n:f:p:" opt; do
  case $opt in
    b) binaries=$OPTARG ;;
    n) runs=$OPTARG ;;
    f) roll=$OPTARG ;;
    p) harness=$OPTARG ;;
    *) sed -n '2,13p' "$0"; exit 2 ;;
  esac
done
if [[ -z $harness || ! -x $harness ]]; then
  echo "full_roll_memory: give the peer start-up harness with -p or PEER_STARTUP" >&2
  exit 2
fi
if [[ -z $roll ]]; then
  echo "full_roll_memory: give a full roll (16380 lines) with -f" >&2
  exit 2
fi
roll=$(realpath "$roll")
work=$(mktemp -d /tmp/tapewise-mem.XXXXXX)
args=()
for pair in $binaries; do
  name=${pair%%=*}
  bin=$(realpath "${pair#*=}")
  for kind in empty full; do
    wrapper="$work/$name-$kind"
    {
      echo '#!/bin/sh'
      echo 'home=$(mktemp -d /tmp/tapewise-mem-home.XXXXXX)'
      echo 'export TAPEWISE_WINDIR="$home" TAPEWISE_DATADIR="$home"'
      if [[ $kind == full ]]; then
        echo "exec \"$bin\" \"$roll\""
      else
        echo "exec \"$bin\""
      fi
    } >"$wrapper"
    chmod +x "$wrapper"
    args+=(-x "$name-$kind=$wrapper")
  done
done
"$harness" -a qt-probe "${args[@]}" -n "$runs" -K 0 -o "$work/results" >"$work/log" 2>&1 || {
  tail -20 "$work/log" >&2
  exit 1
}
# The app, VmHWM +2 s and RssAnon +2 s columns of the harness's table.
awk -F'|' '$2 !~ /app|---/ && NF > 8 { printf "%-20s VmHWM+2s %s MiB   RssAnon+2s %s MiB\n", $2, $8, $9 }' \
  "$work/results/table.md"
echo "results: $work/results"

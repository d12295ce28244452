#!/usr/bin/env bash
# Start-up speed of the headless game: from process start to the first game
# event, with every configuration table already in the cache, against the
# same binary run for one frame (the cost of the process itself: loading the
# content, opening the offscreen renderer, quitting and saving).
#
#   bench/startup/run-startup.sh BUILD_DIR [RUNS]
#
# The cache is primed once through the config server, which is then stopped,
# so every timed start reads its tables from data1/. Headless runs step time
# by a fixed 1/60 s and never sleep, so the frames the start-up waits cost
# only their own work; the script finds the first frame at which "GE_" is
# logged and times runs that end on exactly that frame. Each run starts on a
# fresh copy of the primed data folder. Times are medians of RUNS runs.
# The figure aimed at: start to the first game event within 1.5 times the
# floor plus the start-up's own staged waits as a 60 fps game spends them.
set -euo pipefail

build=${1:?usage: run-startup.sh BUILD_DIR [RUNS]}
runs=${2:-11}
game="$build/app/stickduel"
server="$build/tools/config-server/config-server"
tables="$(cd "$(dirname "$0")/../.." && pwd)/content/tables"
for bin in "$game" "$server"; do
  [ -x "$bin" ] || { echo "run-startup: $bin is missing (build it first)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/stickduel-startup-XXXXXX")
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Prime the cache from the config server on a free port.
"$server" --root "$tables" --port 0 >"$work/server.out" 2>&1 &
server_pid=$!
base=""
for _ in $(seq 100); do
  base=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$work/server.out" || true)
  [ -n "$base" ] && break
  sleep 0.05
done
[ -n "$base" ] || { echo "run-startup: the config server did not come up" >&2; cat "$work/server.out" >&2; exit 1; }
mkdir "$work/primed"
# The requests take real time and headless frames next to none: play until
# the start-up names its first game event (30 s at most), then end the game.
"$game" --headless --frames 100000000 --data-dir "$work/primed" --config-url "$base" \
  --log-file "$work/prime.log" 2>/dev/null &
game_pid=$!
for _ in $(seq 600); do
  grep -q 'Game event: GE_' "$work/prime.log" 2>/dev/null && break
  sleep 0.05
done
kill -TERM "$game_pid" 2>/dev/null || true
wait "$game_pid" || true
kill "$server_pid"
wait "$server_pid" || true
server_pid=""
ntables=$(find "$tables" -maxdepth 1 -type f | wc -l)
ncached=$(find "$work/primed/data1" -maxdepth 1 -type f 2>/dev/null | wc -l)
if [ "$ncached" -ne "$ntables" ]; then
  echo "run-startup: $ncached of $ntables tables were cached; see the log:" >&2
  cat "$work/prime.log" >&2
  exit 1
fi

# One start on a fresh copy of the primed folder; prints its wall time in
# microseconds. $2: file the log goes to.
start_once() {
  local frames=$1 log=$2
  rm -rf "$work/run"
  cp -a "$work/primed" "$work/run"
  local t0 t1
  t0=$(date +%s%N)
  "$game" --headless --frames "$frames" --data-dir "$work/run" --config-url "$base" \
    --log-file "$log" 2>/dev/null
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000))
}

reaches_event() {
  start_once "$1" "$work/probe.log" >/dev/null
  grep -q 'Game event: GE_' "$work/probe.log"
}

# The first frame at which the game event is logged (a bisection; the
# start-up is deterministic in frames once every table is cached).
lo=1 hi=300
reaches_event "$hi" || { echo "run-startup: no game event within $hi frames" >&2; cat "$work/probe.log" >&2; exit 1; }
while [ $((hi - lo)) -gt 1 ]; do
  mid=$(((lo + hi) / 2))
  if reaches_event "$mid"; then hi=$mid; else lo=$mid; fi
done
reaches_event 1 && hi=1
frames=$hi

# Every start must have read every table from the cache, none from the server.
start_once "$frames" "$work/check.log" >/dev/null
hits=$(grep -c 'A cached version \[1\] with localId' "$work/check.log" || true)
if [ "$hits" -ne "$ntables" ]; then
  echo "run-startup: only $hits of $ntables tables came from the cache" >&2
  exit 1
fi

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Interleaved, so a change in the machine's load falls on both alike.
: >"$work/event.us"
: >"$work/floor.us"
for _ in $(seq "$runs"); do
  start_once "$frames" "$work/t.log" >>"$work/event.us"
  start_once 1 "$work/t.log" >>"$work/floor.us"
done
event_us=$(median <"$work/event.us")
floor_us=$(median <"$work/floor.us")

# The start-up's own staged waits (InitializationControl::ProcessingLoad):
# the loading bar fills from 0.6 by 0.02 a frame (21 frames in float
# steps), then one frame at full before the game scene is asked for. A
# windowed game paced at 60 frames a second spends them as time; a headless
# run steps through them unpaced. The other frames before the event wait on
# the analytics service, the tables and the record, and count real time in
# both.
staged_frames=22

awk -v e="$event_us" -v f="$floor_us" -v n="$frames" -v r="$runs" -v t="$ntables" -v s="$staged_frames" 'BEGIN {
  staged = s * 1000000 / 60
  printf "tables cached: %d, runs: %d (medians)\n", t, r
  printf "first game event at frame: %d (%d of them the start-up'"'"'s staged waits)\n", n, s
  printf "start to first game event: %.1f ms\n", e / 1000
  printf "process floor (--frames 1): %.1f ms\n", f / 1000
  printf "startup_ratio (start / floor): %.2f\n", e / f
  if (n > 1) printf "per frame of the start-up beyond the floor: %.2f ms\n", (e - f) / (n - 1) / 1000
  printf "staged waits at 60 fps: %d frames, %.1f ms\n", s, staged / 1000
  printf "floor + staged waits: %.1f ms\n", (f + staged) / 1000
  printf "startup_target_ratio (start / (floor + staged waits)): %.2f (target: at most 1.5)\n", e / (f + staged)
}'

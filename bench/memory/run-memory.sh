#!/usr/bin/env bash
# Memory of the windowed game: its peak RSS over a run of FRAMES frames
# against a bare SDL program that opens the same window (same video driver,
# same size, same renderer choice) and presents for as many frames, once
# drawing the kinds of primitives the game draws (rectangles, a tinted
# texture, triangle lists: the driver's drawing paths are the driver's, not
# the game's) and once only clearing. All run on one private Xvfb display;
# the game starts a new player on a fresh data folder and must reach its
# game scene within the run. Peak RSS is read by /usr/bin/time; figures are
# medians of RUNS runs, taken in turns.
#
#   bench/memory/run-memory.sh BUILD_DIR [FRAMES] [RUNS]
set -euo pipefail

build=${1:?usage: run-memory.sh BUILD_DIR [FRAMES] [RUNS]}
frames=${2:-300}
runs=${3:-3}
game="$build/app/stickduel"
bare="$build/bench/memory/bare_window"
for bin in "$game" "$bare" /usr/bin/time Xvfb; do
  command -v "$bin" >/dev/null || { echo "run-memory: $bin is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/stickduel-memory-XXXXXX")
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "run-memory: Xvfb did not start" >&2; cat "$work/xvfb.err" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY

# Peak RSS in KiB of one run of the command after it.
peak_kib() {
  /usr/bin/time -f '%M' -o "$work/rss" "$@" >>"$work/out" 2>&1 || {
    echo "run-memory: $* failed" >&2
    tail -20 "$work/out" >&2
    exit 1
  }
  tail -1 "$work/rss"
}

game_once() {
  rm -rf "$work/data" && mkdir "$work/data"
  peak_kib "$game" --frames "$frames" --data-dir "$work/data" --log-file "$work/game.log"
  if grep -q 'No display' "$work/game.log"; then
    echo "run-memory: the game opened no window" >&2
    exit 1
  fi
  grep -q 'Game event: GE_SceneGarrikLoaded' "$work/game.log" || {
    echo "run-memory: the game did not reach its game scene in $frames frames" >&2
    exit 1
  }
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/game.kib"
: >"$work/bare.kib"
: >"$work/clear.kib"
for _ in $(seq "$runs"); do
  game_once >>"$work/game.kib"
  peak_kib "$bare" --draw "$frames" >>"$work/bare.kib"
  peak_kib "$bare" "$frames" >>"$work/clear.kib"
done
game_kib=$(median <"$work/game.kib")
bare_kib=$(median <"$work/bare.kib")
clear_kib=$(median <"$work/clear.kib")
driver=$(grep -m1 '^bare_window:' "$work/out" | sed 's/^bare_window: //')

awk -v g="$game_kib" -v b="$bare_kib" -v c="$clear_kib" -v n="$frames" -v r="$runs" -v d="$driver" 'BEGIN {
  printf "display %s; %s\n", ENVIRON["DISPLAY"], d
  printf "frames: %d, runs: %d (medians)\n", n, r
  printf "peak RSS, windowed game: %.1f MiB\n", g / 1024
  printf "peak RSS, bare SDL window drawing: %.1f MiB\n", b / 1024
  printf "peak RSS, bare SDL window clearing only: %.1f MiB\n", c / 1024
  printf "memory_over_bare: %.1f MiB (target: at most 30)\n", (g - b) / 1024
  printf "memory_over_clearing_window: %.1f MiB\n", (g - c) / 1024
  printf "memory_ratio: %.2f\n", g / b
}'

#!/usr/bin/env bash
# The desktop window's work a frame on level 1 while the pointer aims, to set beside the browser
# test's figure (quillory.frameStats() there): the game runs in a window under Xvfb, the pointer
# is held and swept across the field, and the game's CPU time over the sweep is divided by the
# frames it ran meanwhile (its --record names them). The game draws with SDL's software renderer
# there, so its figure holds the drawing; the page's holds the game's own calls only (the browser
# draws in its GPU process).
#   bash web/test/window-frame-time.sh [--seconds S] [--window WxH] [--game PATH]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=6
window=450x800
game=build/release/app/quillory
while [ $# -gt 0 ]; do
  case "$1" in
  --seconds) seconds=${2:?}; shift ;;
  --window) window=${2:?}; shift ;;
  --game) game=${2:?}; shift ;;
  *) echo "window-frame-time: unknown option $1 (--seconds S, --window WxH, --game PATH)" >&2; exit 2 ;;
  esac
  shift
done
[ -x "$game" ] || { echo "window-frame-time: no game at $game (build the release preset)" >&2; exit 2; }
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null || { echo "window-frame-time: needs $tool (bash scripts/install-deps test)" >&2; exit 2; }
done
w=${window%x*}
h=${window#*x}

tmp=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  for p in $game_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

display=$((600 + RANDOM % 300))
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1400x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || { echo "window-frame-time: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

mkdir -p "$tmp/profile"
SDL_AUDIODRIVER=dummy "$game" --profile "$tmp/profile" --window "$window" --level 1 --seed 1 \
  --record "$tmp/run.rec" >"$tmp/game.log" 2>&1 &
game_pid=$!
gw=
for _ in $(seq 100); do
  gw=$(xdotool search --onlyvisible --name 'Quillory 2021' 2>/dev/null | head -n 1) && [ -n "$gw" ] && break
  sleep 0.1
done
[ -n "$gw" ] || { echo "window-frame-time: no game window" >&2; cat "$tmp/game.log" >&2; exit 1; }
sleep 3 # the level's opening

cpu_ticks() { local s; s=$(cat "/proc/$game_pid/stat"); s=${s##*) }; set -- $s; echo $((${12} + ${13})); }
xdotool mousemove --window "$gw" $((w / 2)) $((h * 3 / 4)) mousedown 1
c0=$(cpu_ticks)
end=$(($(date +%s%N) + seconds * 1000000000))
x=$((w / 8))
step=$((w / 60))
while [ "$(date +%s%N)" -lt $end ]; do
  xdotool mousemove --window "$gw" "$x" $((h / 2))
  x=$((x + step))
  if [ "$x" -ge $((w * 7 / 8)) ] || [ "$x" -le $((w / 8)) ]; then step=$((-step)); fi
  sleep 0.016
done
c1=$(cpu_ticks)
xdotool mouseup 1
sleep 0.5
kill -TERM "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=

# The frames from the press to the release, as the recording has them.
frames=$(awk '
  $1 == "frame" { f = $2 } $1 == "repeat" { f += $2 }
  $1 == "at" && $3 == "down" && !d { d = f } $1 == "at" && $3 == "up" && d && !u { u = f }
  END { print u - d }' "$tmp/run.rec")
[ "$frames" -gt 0 ] || { echo "window-frame-time: the recording shows no aiming" >&2; exit 1; }
hz=$(getconf CLK_TCK)
awk -v t=$((c1 - c0)) -v hz="$hz" -v f="$frames" -v s="$seconds" -v win="$window" 'BEGIN {
  printf "window %s, level 1, aiming %d s: %d frames (%.1f a second), %.2f ms of CPU a frame\n",
         win, s, f, f / s, 1000 * t / hz / f }'

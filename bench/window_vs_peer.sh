#!/usr/bin/env bash
# Runs Quillory and Frozen Bubble (Debian `frozen-bubble`, the open peer of this genre) side by
# side in one Xvfb display for the same time and prints each one's CPU seconds per second of
# play, their ratio and both peak resident set sizes. Not a test: a measurement to read.
#
#   bench/window_vs_peer.sh [--what level|menu] [--seconds S] [--warmup S] [--runs N] [--game PATH]
#
# --what level  Quillory on level 1 against a solo game of Frozen Bubble on its level 1 (default)
# --what menu   Quillory's menu against Frozen Bubble's menu
# Both run without sound (dummy audio driver, --no-sound), so the figures are the frames' cost.
# Needs: xvfb (Xvfb), frozen-bubble (apt-get install frozen-bubble).
set -euo pipefail
cd "$(dirname "$0")/.."

what=level
seconds=10
warmup=4
runs=1
game=build/release/app/quillory
while [ $# -gt 0 ]; do
    case "$1" in
    --what) what="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --game) game="$2"; shift 2 ;;
    -h | --help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "window_vs_peer: unknown option $1" >&2; exit 2 ;;
    esac
done
peer=/usr/games/frozen-bubble
[ -x "$game" ] || { echo "window_vs_peer: no game at $game (build the release preset)" >&2; exit 2; }
[ -x "$peer" ] || { echo "window_vs_peer: Frozen Bubble is not installed (apt-get install frozen-bubble)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "window_vs_peer: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }

case "$what" in
level) game_args=(--level 1); peer_args=(--solo --level 1) ;;
menu) game_args=(--scene menu); peer_args=() ;;
*) echo "window_vs_peer: --what takes level or menu" >&2; exit 2 ;;
esac

tmp=$(mktemp -d)
xvfb_pid=
game_pid=
peer_pid=
cleanup() {
    for p in $game_pid $peer_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# CPU seconds (user + system) a process has used so far.
cpu_seconds() {
    local hz stat
    hz=$(getconf CLK_TCK)
    stat=$(cat "/proc/$1/stat") || return 1
    stat=${stat##*) }
    # Fields after the command: state is 3, utime 14, stime 15 in the full line.
    set -- $stat
    echo "scale=3; (${12} + ${13}) / $hz" | bc
}
peak_rss_mb() {
    awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"
}

one_run() {
    local display=$((90 + RANDOM % 500))
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

    mkdir -p "$tmp/profile" "$tmp/home"
    DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$game" --profile "$tmp/profile" "${game_args[@]}" \
        >"$tmp/game.log" 2>&1 &
    game_pid=$!
    DISPLAY=":$display" HOME="$tmp/home" "$peer" --no-sound --no-fullscreen "${peer_args[@]}" \
        >"$tmp/peer.log" 2>&1 &
    peer_pid=$!

    sleep "$warmup"
    for p in $game_pid $peer_pid; do
        kill -0 "$p" 2>/dev/null || { echo "window_vs_peer: a program stopped early; see its log:" >&2;
                                       cat "$tmp/game.log" "$tmp/peer.log" >&2; exit 1; }
    done
    local g0 p0 g1 p1
    g0=$(cpu_seconds $game_pid); p0=$(cpu_seconds $peer_pid)
    sleep "$seconds"
    g1=$(cpu_seconds $game_pid); p1=$(cpu_seconds $peer_pid)
    local grss prss
    grss=$(peak_rss_mb $game_pid); prss=$(peak_rss_mb $peer_pid)
    kill $game_pid $peer_pid 2>/dev/null || true
    wait $game_pid $peer_pid 2>/dev/null || true
    kill $xvfb_pid 2>/dev/null || true
    wait $xvfb_pid 2>/dev/null || true
    game_pid= peer_pid= xvfb_pid=

    local gcpu pcpu ratio
    gcpu=$(echo "scale=4; ($g1 - $g0) / $seconds" | bc)
    pcpu=$(echo "scale=4; ($p1 - $p0) / $seconds" | bc)
    ratio=$(echo "scale=3; if ($pcpu > 0) $gcpu / $pcpu else 0" | bc)
    printf '%s %s %s %s %s\n' "$gcpu" "$pcpu" "$ratio" "$grss" "$prss"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "# $what, ${seconds} s measured after ${warmup} s, $runs run(s)"
echo "# run  game_cpu_per_s  peer_cpu_per_s  ratio  game_peak_rss_mb  peer_peak_rss_mb"
: >"$tmp/results"
for r in $(seq "$runs"); do
    line=$(one_run)
    echo "$r $line"
    echo "$line" >>"$tmp/results"
done
if [ "$runs" -gt 1 ]; then
    printf 'median %s %s %s %s %s\n' \
        "$(cut -d' ' -f1 "$tmp/results" | median)" "$(cut -d' ' -f2 "$tmp/results" | median)" \
        "$(cut -d' ' -f3 "$tmp/results" | median)" "$(cut -d' ' -f4 "$tmp/results" | median)" \
        "$(cut -d' ' -f5 "$tmp/results" | median)"
fi

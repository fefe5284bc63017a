#!/usr/bin/env bash
# Runs Quillory and Frozen Bubble (Debian `frozen-bubble`, the open peer of this genre) side by
# side in one Xvfb display for the same time and prints each one's CPU seconds per second of
# play, their ratio and both peak resident set sizes. Not a test: a measurement to read.
#
#   bench/window_vs_peer.sh [--what level|full|menu] [--aim] [--seconds S] [--warmup S] [--runs N]
#                           [--display N] [--game PATH] [--window WxH]
#
# --what level  Quillory on level 1 against a solo game of Frozen Bubble on its level 1 (default)
# --what full   Quillory on a full field (70 rows of 11: 770 balls) against Frozen Bubble's level 1
# --what menu   Quillory's menu against Frozen Bubble's menu
# --aim         both games are played while measured: Quillory's pointer is held down and swept
#               across the field (the aim line follows it), Frozen Bubble's launcher is turned by
#               holding its arrow keys, left and right in turn (needs xdotool)
# --display N   the Xvfb display to use (default: a free one from :90 on)
# Both run without sound (dummy audio driver, --no-sound), so the figures are the frames' cost.
# Needs: xvfb (Xvfb), frozen-bubble (apt-get install frozen-bubble xvfb xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."

what=level
seconds=10
warmup=4
runs=1
aim=0
display=
window=450x800
game=build/release/app/quillory
while [ $# -gt 0 ]; do
    case "$1" in
    --what) what="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --warmup) warmup="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --game) game="$2"; shift 2 ;;
    --aim) aim=1; shift ;;
    --display) display="${2#:}"; shift 2 ;;
    --window) window="$2"; shift 2 ;;
    -h | --help) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "window_vs_peer: unknown option $1" >&2; exit 2 ;;
    esac
done
peer=/usr/games/frozen-bubble
[ -x "$game" ] || { echo "window_vs_peer: no game at $game (build the release preset)" >&2; exit 2; }
[ -x "$peer" ] || { echo "window_vs_peer: Frozen Bubble is not installed (apt-get install frozen-bubble)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "window_vs_peer: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }
if [ "$aim" = 1 ] && ! command -v xdotool >/dev/null; then
    echo "window_vs_peer: --aim needs xdotool (apt-get install xdotool)" >&2; exit 2
fi
case "$display" in '' | *[!0-9]*) [ -z "$display" ] || { echo "window_vs_peer: --display takes a number" >&2; exit 2; } ;; esac
win_w=${window%x*}
win_h=${window#*x}

tmp=$(mktemp -d)
case "$what" in
level) game_args=(--level 1); peer_args=(--solo --level 1) ;;
full)
    # 70 rows of eleven balls in five colours.
    {
        printf 'MODE 0\nSIZE 11/70\nLIMIT 0/60\nCOLOR LIMIT 5\nSTARS 1000/2000/3000\n'
        for r in $(seq 0 69); do
            line=
            for c in $(seq 0 10); do line="$line$((1 + (r / 2 + c / 3) % 5)) "; done
            echo "${line% }"
        done
    } >"$tmp/full.txt"
    game_args=(--level-file "$tmp/full.txt"); peer_args=(--solo --level 1) ;;
menu) game_args=(--scene menu); peer_args=() ;;
*) echo "window_vs_peer: --what takes level, full or menu" >&2; exit 2 ;;
esac
[ "$aim" = 1 ] && [ "$what" = menu ] && { echo "window_vs_peer: --aim needs a level (--what level or full)" >&2; exit 2; }

xvfb_pid=
game_pid=
peer_pid=
player_pid=
cleanup() {
    for p in $player_pid $game_pid $peer_pid $xvfb_pid; do kill "$p" 2>/dev/null || true; done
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

# The first window of a process (Frozen Bubble runs under perl, so it is looked up by name).
window_of() {
    local w
    for _ in $(seq 100); do
        w=$(DISPLAY=":$1" xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n 1) && [ -n "$w" ] && {
            echo "$w"
            return 0
        }
        sleep 0.1
    done
    return 1
}

# Plays both games until killed: Quillory's pointer held and swept across the upper field,
# Frozen Bubble's launcher turned by its arrow keys held down, a second and a half each way.
# Quillory keeps the keyboard focus (a game that loses it pauses, as on a phone); Frozen Bubble's
# keys are sent to its window.
play_both() {
    local d=$1 gw=$2 pw=$3
    export DISPLAY=":$d"
    xdotool windowmove "$gw" 0 0 windowmove "$pw" $((win_w + 20)) 0 windowfocus "$gw"
    sleep 0.5
    xdotool mousemove --window "$gw" $((win_w / 2)) $((win_h / 2)) mousedown 1
    local x=$((win_w / 8)) step=$((win_w / 60)) y=$((win_h * 3 / 8)) n=0 key=Left
    xdotool keydown --window "$pw" $key
    while :; do
        xdotool mousemove --window "$gw" "$x" "$y"
        x=$((x + step))
        if [ "$x" -ge $((win_w * 7 / 8)) ] || [ "$x" -le $((win_w / 8)) ]; then step=$((-step)); fi
        n=$((n + 1))
        if [ $((n % 75)) = 0 ]; then
            xdotool keyup --window "$pw" $key
            [ $key = Left ] && key=Right || key=Left
            xdotool keydown --window "$pw" $key
        fi
        sleep 0.02
    done
}

one_run() {
    local display=$display
    if [ -z "$display" ]; then
        display=$((90 + RANDOM % 500))
        while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
    fi
    Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
    [ -e "/tmp/.X11-unix/X$display" ] || { echo "window_vs_peer: Xvfb did not start on :$display" >&2;
                                           cat "$tmp/xvfb.log" >&2; exit 1; }

    mkdir -p "$tmp/profile" "$tmp/home"
    DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$game" --profile "$tmp/profile" --window "$window" \
        "${game_args[@]}" >"$tmp/game.log" 2>&1 &
    game_pid=$!
    DISPLAY=":$display" HOME="$tmp/home" "$peer" --no-sound --no-fullscreen "${peer_args[@]}" \
        >"$tmp/peer.log" 2>&1 &
    peer_pid=$!

    if [ "$aim" = 1 ]; then
        local gw pw
        gw=$(window_of "$display" 'Quillory 2021') || { echo "window_vs_peer: no Quillory window" >&2; exit 1; }
        pw=$(window_of "$display" 'Frozen-Bubble') || { echo "window_vs_peer: no Frozen Bubble window" >&2; exit 1; }
        # The level's opening (its scroll, the start window) plays out before the pointer goes down.
        sleep "$warmup"
        play_both "$display" "$gw" "$pw" >"$tmp/player.log" 2>&1 &
        player_pid=$!
        sleep 2
    else
        sleep "$warmup"
    fi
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
    [ -n "$player_pid" ] && { kill "$player_pid" 2>/dev/null || true; wait "$player_pid" 2>/dev/null || true; }
    player_pid=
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

echo "# $what$([ "$aim" = 1 ] && echo ', aiming'), window $window, ${seconds} s measured after ${warmup} s, $runs run(s)"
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

#!/bin/bash
# Peak memory of the real game in a race: plays ./Vantrel on a private X display from the title
# through a new career and the course select into a race, races for SECONDS, retires with Escape,
# returns to the title and quits, all under /usr/bin/time -v. Prints the peak resident set size.
#   bench/race_memory.sh [GAME_FOLDER] [COURSE_SLOT] [SECONDS]
# COURSE_SLOT is the course button in the course select's strip (0: the practice track).
set -euo pipefail
game=$(cd "${1:-build/game}" && pwd)
slot=${2:-0}
seconds=${3:-30}
display=:$((90 + RANDOM % 50))

Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
cp -r "$game/." "$work/"
rm -f "$work/local/datastore.sav"
export DISPLAY=$display SDL_AUDIODRIVER=dummy
sleep 1

wait_for() {  # a window caption, up to 60 s
    for _ in $(seq 120); do
        xdotool search --name "$1" >/dev/null 2>&1 && { sleep 1.5; return 0; }
        sleep 0.5
    done
    echo "race_memory: '$1' did not appear" >&2
    return 1
}
click() {
    xdotool mousemove $(($1 + 1)) "$2"; sleep 0.1
    xdotool mousemove "$1" "$2"; sleep 0.2
    xdotool click 1; sleep 0.3
}

(cd "$work" && /usr/bin/time -v ./Vantrel 2>"$work/time.txt") &
game_pid=$!
wait_for "Vantrel Opening Menu"
click 60 500                     # new career
wait_for "Vantrel Game Mode Select"
click $((372 + 150 + 57)) 414    # Normal
sleep 1.2
click $((372 + 150 + 55)) 414    # no tutorial
wait_for "Vantrel Game Menu"
click 107 $((80 + 42 + 20))      # race
wait_for "Vantrel Course Select"
click $((322 + 32 + 68 + 150 * slot)) 530
wait_for "Vantrel Race"
sleep "$seconds"
echo "race caption: $(xdotool search --name 'Vantrel Race' getwindowname 2>/dev/null | head -1)"
xdotool key Escape               # retire
wait_for "Vantrel Game Menu"
xdotool key Escape               # to the title
wait_for "Vantrel Opening Menu"
xdotool key Escape               # quit
wait "$game_pid" || true
grep -E 'Maximum resident set size|Exit status' "$work/time.txt"

#!/usr/bin/env bash
# Runs the game as a new user would, on a private X server, and checks what it leaves behind.
#   EndToEnd.sh <program> <data folder> <fixture folder> level <model writer> <screen capture>
#               <screenshot check> <png>
#       "-nomenu -l Fixture": the fixture level's static and animated models are drawn, the screen
#       is captured from outside (kept as <png>) and the check finds both in it; closed with Alt+F4
#   EndToEnd.sh <program> <data folder> <fixture folder> menu ...
#       no arguments: splash, menu, Enter, game
#   EndToEnd.sh <program> <data folder> <fixture folder> ctrlc ...
#       no arguments: at the splash screen, Ctrl+C's signal reaches the X server and the game at
#       once, as under xvfb-run; the game, losing its display, quits as if closed
set -uo pipefail
program=$1 data=$2 fixtures=$3 mode=$4 modelwriter=$5 capture=$6 shotcheck=$7 shotcopy=$8
suppressions="$(cd "$(dirname "$0")/../Support" && pwd)/lsan.supp"

if ! command -v Xvfb > /dev/null; then
  echo "Xvfb is not installed: the end-to-end run is skipped (apt-get install xvfb)"
  exit 77
fi
for tool in xdotool; do
  command -v $tool > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

# A fresh folder holding the shipped data and the fixture level.
source "$(dirname "$0")/PrivateGame.sh"
enter_game_folder "$data"
cp "$fixtures"/Levels/*.level Levels/
cat "$fixtures/FixtureDesign.txt" >> Levels/design.txt
"$modelwriter" box Assets/FixtureCrate.bin --size 1 1 1 --variant 2mpd &&
  "$modelwriter" limb Assets/FixtureLimb.bin --segments 2 --length 1 --width 0.3 --clips 1 --angle 60 ||
  { echo "FAIL: the model writer could not write the fixture models"; exit 1; }

fail() {
  echo "FAIL: $*"
  for f in Log_Core.txt Log_Windows.txt Log_Graphics.txt stderr.txt; do
    [ -f "$f" ] && { echo "--- $f (last lines)"; tail -n 40 "$f"; }
  done
  exit 1
}

width=1280 height=720
start_private_display $width $height || fail "Xvfb did not start: $(cat xvfb.txt)"

# Sanitizer builds: Mesa's software driver stays loaded, so its own allocations are told apart
# from the game's and suppressed, while a leak of the game's still fails the run.
driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
[ -f "$driver" ] && export LD_PRELOAD="$driver"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$suppressions}"

args=()
[ "$mode" = level ] && args=(-nomenu -l Fixture)
"$program" "${args[@]}" > stdout.txt 2> stderr.txt &
game_pid=$!

# Waits until the window's title holds the text; prints the window id.
window=""
wait_title() {
  for _ in $(seq 300); do
    kill -0 "$game_pid" 2> /dev/null || fail "the game ended early"
    [ -z "$window" ] && window=$(xdotool search --name "Plyvane Tarnholt" 2> /dev/null | head -n1)
    if [ -n "$window" ] && xdotool getwindowname "$window" 2> /dev/null | grep -q -- "$1"; then
      return 0
    fi
    sleep 0.1
  done
  fail "no window titled \"$1\" (title: $(xdotool getwindowname "$window" 2> /dev/null))"
}

press() {
  xdotool windowfocus "$window"
  xdotool key "$1"
}

case "$mode" in
  level)
    wait_title "Plyvane Tarnholt - game"
    # A few frames in, the screen shows the level.
    sleep 1
    "$capture" level.png || fail "the screen could not be captured"
    cp level.png "$shotcopy"
    "$shotcheck" level.png || fail "the screenshot ($shotcopy) does not show both fixture models"
    ;;
  menu)
    wait_title "splash screen"
    press Return
    wait_title "menu"
    press Return
    wait_title "Plyvane Tarnholt - game"
    ;;
  ctrlc)
    wait_title "splash screen"
    ;;
esac

if [ "$mode" = ctrlc ]; then
  kill -INT "$xvfb_pid" "$game_pid"
  xvfb_pid=""
else
  # Closing from outside: Alt+F4, held over more than one frame, as a person presses it.
  xdotool windowfocus "$window"
  xdotool keydown alt
  sleep 0.3
  xdotool key F4
  sleep 0.3
  xdotool keyup alt
fi

status=""
for _ in $(seq 300); do
  if ! kill -0 "$game_pid" 2> /dev/null; then
    wait "$game_pid"
    status=$?
    break
  fi
  sleep 0.1
done
game_pid_was=$game_pid
game_pid=""
[ -n "$status" ] || { kill "$game_pid_was"; fail "the game did not quit"; }
[ "$status" -eq 0 ] || fail "the game exited with $status"

for log in Log_Game.txt Log_Graphics.txt Log_Audio.txt; do
  [ -f "$log" ] || fail "the libraries left no $log"
done
grep -q "Initialize Resolution: $width x $height" Log_Windows.txt ||
  fail "Log_Windows.txt has no resolution line for ${width}x${height}"
last=$(grep -v '^[[:space:]]*$' Log_Core.txt | tail -n1)
[[ "$last" == "Total Avg: "*ms ]] || fail "Log_Core.txt does not end with the timing report (last line: $last)"
grep -q "^Timer Info:" Log_Core.txt || fail "Log_Core.txt holds no timer table"
grep -q "WinPoolroutine" Log_Core.txt || fail "the timer table lists no window routine"
if grep -q "design.txt:\|\.level:" Log_Core.txt; then
  fail "the shipped data or the fixture level did not read cleanly"
fi
if grep -q "Assertion failed\|ERROR: AddressSanitizer\|runtime error\|not loaded\|no model named" stderr.txt; then
  fail "the run reported problems"
fi
# Lua prints its errors on standard output: a script that is missing, does not compile or
# raises shows its file or the call that failed.
if grep -q "\.lua\|attempt to" stdout.txt; then
  fail "a script reported an error: $(grep "\.lua\|attempt to" stdout.txt | head -n 5)"
fi
if grep -q "Physics/Resources.xml\|gets no physics" stderr.txt; then
  fail "the physics world reported problems with its resources or entities"
fi
echo "PASS: $mode"

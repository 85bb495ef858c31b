#!/usr/bin/env bash
# Runs the game as a new user would, on a private X server, and checks what it leaves behind.
#   EndToEnd.sh <program> <data folder> <fixture folder> <mode> <model writer> <screen capture>
#               <screenshot check> <png folder>
# Modes:
#   level  "-nomenu -l Fixture": the fixture level's static and animated models are drawn, the
#          screen is captured from outside and the check finds both in it; closed with Alt+F4
#   menu   no arguments: splash, menu (its name and prompt drawn in the window), Enter, game
#   ctrlc  no arguments: at the splash screen, Ctrl+C's signal reaches the X server and the game
#          at once, as under xvfb-run; the game, losing its display, quits as if closed
#   won    from the menu into "LevelA": the knight walks (W) through the gate trigger, jumps
#          (Space) and attacks (1) until both brawlers are dead and the level's script wins it;
#          the scripts' lines tell of the gate, the deaths and the remains
#   duck, frog  "-nomenu -l LevelDuck" or "LevelFrog": the boss's health bar shows; a scripted
#          knight, made invulnerable (Alt+G), walks about, jumps and attacks for 60 s, whatever
#          the boss does; in the duck's level it kills the boss (Alt+K) at 20 s and 40 s, so that
#          all three stages fight. The run only has to end as every run does
#   lost   "-nomenu -l LevelA": the knight stands still until the brawlers have killed it and the
#          lost screen shows with its name and prompt
# Screenshots (PNG) of the run are kept in <png folder> as EndToEnd-<mode>-<what>.png.
set -uo pipefail
program=$1 data=$2 fixtures=$3 mode=$4 modelwriter=$5 capture=$6 shotcheck=$7 shots=$8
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
  for f in Log_Core.txt Log_Windows.txt Log_Graphics.txt stdout.txt stderr.txt; do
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
[ "$mode" = lost ] && args=(-nomenu -l LevelA)
[ "$mode" = duck ] && args=(-nomenu -l LevelDuck)
[ "$mode" = frog ] && args=(-nomenu -l LevelFrog)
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

# Holds a key for that many seconds.
hold() {
  xdotool windowfocus "$window"
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

# Captures the screen as <what>, keeps a copy and checks it.
shoot() {
  "$capture" "$1.png" || fail "the screen could not be captured"
  cp "$1.png" "$shots/EndToEnd-$mode-$1.png"
  "$shotcheck" "$2" "$1.png" || fail "the screenshot $shots/EndToEnd-$mode-$1.png does not show $3"
}


# Captures the screen as <what> and keeps it, unchecked.
keep() {
  "$capture" "$1.png" || fail "the screen could not be captured"
  cp "$1.png" "$shots/EndToEnd-$mode-$1.png"
}

# Waits up to that many seconds until a script has printed the line.
wait_line() {
  for _ in $(seq $(($2 * 10))); do
    grep -qF -- "$1" stdout.txt && return 0
    kill -0 "$game_pid" 2> /dev/null || fail "the game ended early"
    sleep 0.1
  done
  fail "no line \"$1\" in $2 s; the game printed: $(tail -n 20 stdout.txt)"
}

# Starts "LevelA" from the menu, with the menu's name and prompt checked in a screenshot.
from_menu() {
  wait_title "splash screen"
  press Return
  wait_title "menu"
  sleep 0.5
  shoot menu prompt "the menu's name and prompt"
  press Return
  wait_title "Plyvane Tarnholt - game"
}

case "$mode" in
  level)
    wait_title "Plyvane Tarnholt - game"
    # A few frames in, the screen shows the level.
    sleep 1
    shoot level fixture "both fixture models"
    ;;
  menu)
    from_menu
    ;;
  won)
    from_menu
    wait_line "LevelA: the level starts with 2 enemies" 10
    sleep 1
    shoot level level "the knight and the brawlers"
    # Through the gate, a jump, then the sword until the level is won
    hold w 1
    wait_line "LevelAGate: a player walked through the gate" 10
    press space
    for _ in $(seq 150); do
      xdotool getwindowname "$window" 2> /dev/null | grep -q "you won" && break
      press 1
      sleep 0.3
    done
    wait_title "you won"
    shoot won prompt "the won screen's name and prompt"
    for line in "LevelA: an enemy died, 1 left" "LevelA: an enemy died, 0 left" "Remains: an enemy fell at" \
                "LevelA: every enemy is defeated, the level is won"; do
      wait_line "$line" 1
    done
    ;;
  lost)
    wait_title "Plyvane Tarnholt - game"
    for _ in $(seq 600); do
      xdotool getwindowname "$window" 2> /dev/null | grep -q "you lost" && break
      sleep 0.1
    done
    wait_title "you lost"
    shoot lost prompt "the lost screen's name and prompt"
    wait_line "LevelA: no player is left, the level is lost" 1
    grep -q "the level is won" stdout.txt && fail "the lost level was won as well"
    ;;
  duck|frog)
    wait_title "Plyvane Tarnholt - game"
    level=Level${mode^}
    wait_line "$level: " 10
    chord g
    sleep 1
    shoot fight boss "the boss's name and health bar"
    # Round and round the boss: a step each way in turn, a jump and the three attacks
    moves=(w d s a)
    start=$SECONDS
    kills=()
    [ "$mode" = duck ] && kills=(20 40)
    for ((step = 0; SECONDS < start + 60; ++step)); do
      hold "${moves[step % 4]}" 0.5
      for key in space 1 2 3; do
        press $key
        sleep 0.1
      done
      if [ ${#kills[@]} -gt 0 ] && [ $SECONDS -ge $((start + kills[0])) ]; then
        keep "before-kill-${kills[0]}"
        chord k
        kills=("${kills[@]:1}")
      fi
    done
    keep end
    grep -F "$level: " stdout.txt
    ;;
  ctrlc)
    wait_title "splash screen"
    ;;
esac

if [ "$mode" = ctrlc ]; then
  kill -INT "$xvfb_pid" "$game_pid"
  xvfb_pid=""
else
  # Closing from outside: Alt+F4
  chord F4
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
# Every report goes to standard error, so the game's standard error holds nothing but the leak
# checker's list of suppressions used (between lines of dashes) and, where the display went, the
# line that says so.
reports=$(awk '/^-+$/ { listed = !listed; next } !listed && NF' stderr.txt |
          grep -v "^The connection to the display .* broke; the game quits\.$")
[ -z "$reports" ] || fail "the run reported problems: $reports"
# Lua prints its errors on standard output: a script that is missing, does not compile or
# raises shows its file or the call that failed.
if grep -q "\.lua\|attempt to" stdout.txt; then
  fail "a script reported an error: $(grep "\.lua\|attempt to" stdout.txt | head -n 5)"
fi
echo "PASS: $mode"

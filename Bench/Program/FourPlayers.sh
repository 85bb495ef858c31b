#!/usr/bin/env bash
# "LevelA" with four players for a while on a private X server, then the game's own timing
# report: the average frame time against the 16.7 ms of a 60 Hz frame, and the ten routines that
# took the most time in all.
#   FourPlayers.sh <FourPlayerGame program> <data folder> [seconds, default 60]
# The players are made invulnerable (Alt+G) so that the level is neither lost nor, as the pads do
# not attack, won while it runs.
set -uo pipefail
program=$(realpath "$1") data=$(realpath "$2") seconds=${3:-60}

for tool in Xvfb xdotool; do
  command -v $tool > /dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/../../Tests/Program/PrivateGame.sh"
enter_game_folder "$data"
start_private_display 1280 720 || { echo "Xvfb did not start: $(cat xvfb.txt)"; exit 1; }

"$program" -nomenu -l LevelA > stdout.txt 2> stderr.txt &
game_pid=$!
wait_for_window "Plyvane Tarnholt - game" || { echo "the level never started"; exit 1; }

chord g
sleep "$seconds"
chord F4
for _ in $(seq 300); do
  kill -0 "$game_pid" 2> /dev/null || break
  sleep 0.1
done
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || { echo "the game exited with $status"; tail -n 20 stderr.txt; exit 1; }
[ -s stderr.txt ] && { echo "--- the game's standard error"; cat stderr.txt; }

# The report: "Total Timer: <ms>, Total frames: <n>", then one line per timer: name, total,
# longest (sample), samples, percent, average.
awk '
  /^Total Timer:/ { gsub(",", ""); total = $3; frames = $6 }
  /^Timer Info:/ { table = 1; next }
  table && NF >= 6 && $1 != "Name" && $1 != "Total" {
    name = $1; for (i = 2; i <= NF - 6; ++i) name = name " " $i
    printf "%s\t%s\t%s\n", $(NF - 5), $(NF - 0), name
  }
  END {
    printf "frames %d in %.1f s: %.2f ms a frame (a 60 Hz frame is 16.7 ms)\n", frames, total / 1000,
           total / frames > "/dev/stderr"
  }' Log_Core.txt 2> summary.txt | sort -t$'\t' -k1,1nr > timers.txt
cat summary.txt
echo "the ten routines that took the most time (total ms, average ms an update, name):"
grep -E "Routine|Manager" timers.txt | head -n 10 | awk -F'\t' '{ printf "%8d  %6.2f  %s\n", $1, $2, $3 }'

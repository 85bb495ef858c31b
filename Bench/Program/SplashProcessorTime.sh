#!/usr/bin/env bash
# How much processor time the game uses while it sits at its splash screen on a private X server:
# the main thread, the renderer's threads and the routine workers, summed over a quiet window.
#   SplashProcessorTime.sh <program> <data folder> [seconds, default 5]
# Prints one line per kind of thread and the total, in processors (seconds of processor time per
# second of wall-clock time).
set -uo pipefail
program=$(realpath "$1") data=$(realpath "$2") seconds=${3:-5}

for tool in Xvfb xdotool; do
  command -v $tool > /dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

source "$(dirname "$0")/../../Tests/Program/PrivateGame.sh"
enter_game_folder "$data"
start_private_display 1280 720 || { echo "Xvfb did not start: $(cat xvfb.txt)"; exit 1; }

"$program" > stdout.txt 2> stderr.txt &
game_pid=$!
wait_for_window "splash screen" || { echo "the splash screen never showed"; exit 1; }
# Start-up work (loading, the first frames) is over by now.
sleep 1

# utime + stime of every thread, in clock ticks, grouped by the thread's name; a name can hold
# blanks, so the fields are counted from the closing parenthesis.
sample() {
  for stat in /proc/"$game_pid"/task/*/stat; do
    read -r line < "$stat" 2> /dev/null || continue
    name=${line#*(}
    name=${name%)*}
    read -r -a fields <<< "${line##*) }"
    tid=${stat%/stat}
    tid=${tid##*/}
    [ "$tid" = "$game_pid" ] && name="main thread"
    echo "$name	$((fields[11] + fields[12]))"
  done
}
total() {
  read -r line < /proc/"$game_pid"/stat
  read -r -a fields <<< "${line##*) }"
  echo $((fields[11] + fields[12]))
}

before_threads=$(sample)
before=$(total)
start=$(date +%s.%N)
sleep "$seconds"
after=$(total)
after_threads=$(sample)
elapsed=$(awk -v start="$start" -v end="$(date +%s.%N)" 'BEGIN { print end - start }')
kill -0 "$game_pid" 2> /dev/null || { echo "the game ended during the measurement"; exit 1; }

ticks=$(getconf CLK_TCK)
{
  echo "$before_threads" | sed 's/^/before	/'
  echo "$after_threads" | sed 's/^/after	/'
} | awk -F'\t' -v ticks="$ticks" -v elapsed="$elapsed" '
  { key = $2; if ($1 == "before") b[key] += $3; else a[key] += $3 }
  END {
    for (k in a) {
      kind = k ~ /^llvmpipe/ ? "renderer (llvmpipe)" : k == "RoutineWorker" ? "routine workers" : \
             k == "main thread" ? k : "other threads"
      used[kind] += (a[k] - b[k]) / ticks / elapsed
    }
    for (kind in used)
      if (kind != "other threads" || used[kind] >= 0.0005)
        printf "  %-28s %.3f processors\n", kind, used[kind]
  }'
awk -v used=$((after - before)) -v ticks="$ticks" -v elapsed="$elapsed" \
  'BEGIN { printf "splash screen, %.1f s: %.3f processors in all\n", elapsed, used / ticks / elapsed }'

# Closed as a person closes it, so that the core log ends with the frame count.
xdotool windowfocus "$window" keydown alt key F4 keyup alt 2> /dev/null
for _ in $(seq 100); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
grep -h "^Avg FPS" Log_Core.txt 2> /dev/null | sed 's/^/whole run: /'

# Sourced by the scripts that run the game on a private X server. On exit the game ($game_pid,
# set by the caller once it starts it), the server and the scratch folder go.
#   enter_game_folder <data folder>       -- a fresh folder holding the shipped data; cd into it
#   start_private_display <width> <height> -- Xvfb on a free display number; exports DISPLAY,
#                                            fails (with the server's words in xvfb.txt) when it
#                                            does not start
#   wait_for_window <title part>           -- waits for the game's window whose title holds the
#                                            text and sets $window; fails, with the game's last
#                                            words, when the game ends first or after 60 s
#   chord <key>                            -- Alt+<key> in the game's window ($window)

work="" xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  [ -n "$work" ] && rm -rf "$work"
}
trap cleanup EXIT

enter_game_folder() {
  work=$(mktemp -d)
  cp -r "$1/Levels" "$1/Scripts" "$1/Assets" "$1/Physics" "$work/"
  mkdir -p "$work/Scripts/BehaviorTrees"
  cd "$work"
}

# The server picks a free display number and writes it to fd 3.
start_private_display() {
  Xvfb -displayfd 3 -screen 0 "$1x$2x24" -nolisten tcp 3> display.txt 2> xvfb.txt &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done
  [ -s display.txt ] || return 1
  export DISPLAY=":$(head -n1 display.txt)"
}

wait_for_window() {
  window=""
  for _ in $(seq 600); do
    kill -0 "$game_pid" 2> /dev/null || { echo "the game ended early"; tail -n 20 stderr.txt; return 1; }
    window=$(xdotool search --name "$1" 2> /dev/null | head -n1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  return 1
}

# A key combination held over more than one frame, as a person presses it, in the game's $window.
chord() {
  xdotool windowfocus "$window"
  xdotool keydown alt
  sleep 0.3
  xdotool key "$1"
  sleep 0.3
  xdotool keyup alt
}

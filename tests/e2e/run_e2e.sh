#!/usr/bin/env bash
# The real program on a real (virtual) X server, driven by mouse and keyboard as a person
# would: insert a text, save the design through the save dialog, dismiss the success
# message, close the window and answer "No" to the save prompt. Then the bitmap must hold
# the text and the program must have ended cleanly.
#
#   tests/e2e/run_e2e.sh PATH/TO/orbelline
#
# Exit status 0 passed, 1 failed, 77 skipped (no Xvfb). On failure the screen is saved
# and its path printed, with the list of windows.
set -u

prog=${1:?usage: run_e2e.sh PATH/TO/orbelline}
here=$(cd "$(dirname "$0")" && pwd)
icons=$here/../../resources/icons
helper=$here/xhelper.py

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
for tool in xdotool import convert python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/orbelline-e2e.XXXXXX")
xvfb_pid=""
app_pid=""
passed=0

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  [ "$passed" = 1 ] && rm -rf "$work"
}
trap cleanup EXIT

log() { echo "e2e: $*"; }

fail() {
  echo "FAIL: $*"
  if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "The X server ${DISPLAY:-} is no longer running (something else ended it)."
  elif [ -n "${DISPLAY:-}" ]; then
    import -window root "$work/screen.png" 2>/dev/null && echo "Screen at the failure: $work/screen.png"
    echo "Windows on the screen:"
    for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
      echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)' at ${X:-?},${Y:-?} size ${WIDTH:-?}x${HEIGHT:-?}"
    done
  fi
  if [ -s "$work/app.log" ]; then
    echo "Program output:"
    sed 's/^/  /' "$work/app.log"
  fi
  exit 1
}

# wait_until SECONDS COMMAND...: polls the command until it succeeds or time runs out.
wait_until() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  while ! "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# The id of the first visible window whose title matches a regular expression.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# Gives a window the keyboard (there is no window manager to do it) and presses keys.
keys_to() {
  local title=$1
  shift
  local w
  w=$(window_named "$title")
  [ -n "$w" ] || fail "no window '$title' to type into"
  xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w"
  "$@"
}

# Centre of a toolbar icon of the main window on the screen, found by its pixels.
icon_centre() {
  local name=$1
  eval "$(xdotool getwindowgeometry --shell "$main")"
  import -window root -depth 8 "rgb:$work/shot.rgb" || return 1
  [ -f "$work/$name.rgba" ] || convert "$icons/$name.png" -depth 8 "rgba:$work/$name.rgba" || return 1
  python3 "$helper" find-icon "$work/shot.rgb" "$screen_w" "$screen_h" "$work/$name.rgba" 32 \
    "$X" "$Y" $((X + 400)) $((Y + 60)) >"$work/$name.at"
}

click_icon() {
  local name=$1
  wait_until 10 icon_centre "$name" || fail "the toolbar icon '$name' is not on the screen"
  read -r cx cy <"$work/$name.at"
  log "click '$name' at $cx,$cy"
  xdotool mousemove --sync "$cx" "$cy" click 1
}

# --- A display of our own -----------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until 15 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -1 "$work/display")"
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
log "Xvfb on $DISPLAY, ${screen_w}x${screen_h}"

# The program allows one copy per runtime folder: a folder of our own keeps this run apart
# from a copy that someone may have open.
export XDG_RUNTIME_DIR=$work/runtime
export XDG_CONFIG_HOME=$work/config
# and its recovery copy of the design goes to a data folder of our own, not the user's.
export XDG_DATA_HOME=$work/data
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
export QT_QPA_PLATFORM=xcb
unset QT_QPA_PLATFORMTHEME

# --- The run ------------------------------------------------------------------------------
"$prog" >"$work/app.log" 2>&1 &
app_pid=$!

wait_until 60 has_window '^Quennard Orbelline 1\.1\.0$' || fail "the main window did not appear"
main=$(window_named '^Quennard Orbelline 1\.1\.0$')
log "main window $main"

click_icon text
click_icon save
wait_until 15 has_window '^Save As' || fail "the save dialog did not open"
bitmap=$work/label.bmp
keys_to '^Save As' xdotool type --delay 20 "$bitmap"
keys_to '^Save As' xdotool key Return

wait_until 15 has_window '^Success' || fail "no success message after saving"
keys_to '^Success' xdotool key Return
wait_until 10 no_window '^Success' || fail "the success message did not close"
[ -f "$bitmap" ] || fail "no file at $bitmap"

log "close the main window"
python3 "$helper" close "$main" || fail "could not ask the main window to close"
wait_until 15 has_window '^Save current design\?' || fail "no save prompt on closing"
keys_to '^Save current design\?' xdotool key alt+n

wait_until 20 app_ended || fail "the program did not end after the window closed"
wait "$app_pid"
status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"

python3 "$helper" check-bmp "$bitmap" || fail "the saved bitmap is wrong"
passed=1
log "passed"

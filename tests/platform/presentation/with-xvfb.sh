#!/usr/bin/env bash
# Runs a command with a private virtual display: starts Xvfb on a free display number,
# points DISPLAY and the video library at it, runs the command and takes the display down
# again, whatever happens. Exits 77 (skipped) when Xvfb is not installed.
#   with-xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-xvfb.sh: Xvfb is not installed; skipped" >&2
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Xvfb writes the display number it picked to the given descriptor once it is ready: a
# pipe here, read until then, or until Xvfb ends (the pipe closes), for at most a generous
# while (a busy machine can take seconds to start it).
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
number=
exec 4<"$work/display"
if ! read -r -t 30 number <&4 || [[ -z $number ]]; then
  if kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-xvfb.sh: Xvfb gave no display number within 30 seconds" >&2
  else
    echo "with-xvfb.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
  fi
  exit 1
fi
exec 4<&-

export DISPLAY=":$number"
export SDL_VIDEODRIVER=x11
unset WAYLAND_DISPLAY
status=0
"$@" || status=$?
exit "$status"

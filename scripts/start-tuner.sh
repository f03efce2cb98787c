#!/usr/bin/env bash
# Starts the built tuner the way the machine allows:
#  - with a display: in a window, listening to the default microphone, or to the built-in
#    demo strings when the machine has no capture device at all;
#  - without one: headless on the demo strings for about 15 seconds, a screenshot every
#    quarter second, the terminal saying what each new screen shows, then a clean close.
# Usage: scripts/start-tuner.sh [BUILD_DIR]   (default build-run, where ./run builds)
set -euo pipefail
build=${1:-build-run}
tuner=$build/app/tonewise
host=$build/tools/host/tonewise-host
reader=$build/tools/screen/tonewise-screen

display_reachable() {
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${TONEWISE_SCREEN:-}" != headless ]
}

if display_reachable; then
  if [ -z "${TONEWISE_AUDIO:-}" ]; then
    if "$host" devices | grep -qx 'no capture devices'; then
      echo "No capture device here: the tuner listens to its built-in demo strings."
      export TONEWISE_AUDIO=demo
    else
      export TONEWISE_AUDIO=default
    fi
  fi
  echo "Starting the tuner (input: $TONEWISE_AUDIO). Quit with its Quit button or Ctrl+Q."
  exec "$tuner"
fi

shots=$build/screenshots
rm -rf "$shots"
mkdir -p "$shots"
script=$(mktemp "${TMPDIR:-/tmp}/tonewise-demo.XXXXXX")
trap 'rm -f "$script"' EXIT
{
  echo "# The headless demonstration: a picture every quarter second, then close."
  for i in $(seq -w 1 60); do
    echo "wait 250"
    echo "shot $shots/screen-$i.png"
  done
  echo "close"
} > "$script"

echo "No display here: the tuner runs headless on its built-in demo strings for 15 seconds."
echo "Each line is what the screen shows when it changes (the note, the measured frequency,"
echo "the note's own frequency, how many cents apart they are, the header's status text)."
status=0
TONEWISE_SCREEN=headless TONEWISE_AUDIO=demo TONEWISE_SCRIPT=$script \
  "$reader" watch "$shots" -- "$tuner" || status=$?
echo "The tuner closed (exit code $status); the screenshots are in $shots/."
exit $status

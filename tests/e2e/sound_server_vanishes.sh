#!/usr/bin/env bash
# The sound server goes away while the tuner measures from the default device: the tuner
# must stay responsive (Off and On still work; On then ends in "Standby" once the capture
# engine's attempts to open the device have failed), close in order without hanging, and
# keep its setting.
#   sound_server_vanishes.sh TONEWISE TONEWISE_SCREEN
# Run inside tests/platform/wavein/with-pulse.sh, which provides the private server (its
# process id is in $XDG_RUNTIME_DIR/pulse/pid) and a 440 Hz tone on its default source.
set -euo pipefail
tuner=$1
reader=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/shots"

server=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
kill -0 "$server"

# Header buttons on the 240 x 320 screen: On and Off share the place left of Quit.
cat >"$work/script" <<SCRIPT
wait 3000
shot $work/shots/1-measuring.png
wait 3000
shot $work/shots/2-server-gone.png
tap 208 38
wait 500
shot $work/shots/3-switched-off.png
tap 208 38
wait 9000
shot $work/shots/4-switched-on-again.png
close
SCRIPT

XDG_CONFIG_HOME=$work/config TONEWISE_SCREEN=headless TONEWISE_AUDIO=default \
  TONEWISE_SCRIPT=$work/script "$tuner" &
pid=$!
sleep 3.5
kill "$server"
echo "sound server stopped at about 3.5 s"

# The script ends after about 16 s; the close must not hang on the vanished device.
status=
for _ in $(seq 1 300); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && status=0 || status=$?
    break
  fi
  sleep 0.1
done
if [ -z "$status" ]; then
  echo "the tuner did not end within 30 s" >&2
  kill -9 "$pid"
  exit 1
fi

read_shot() { "$reader" "$work/shots/$1.png" | sed 's/^[^:]*: //'; }
fail=0
expect() {  # expect SHOT PATTERN WHAT
  local seen
  seen=$(read_shot "$1")
  echo "$1: $seen"
  if ! grep -qE -- "$2" <<<"$seen"; then
    echo "  expected $3" >&2
    fail=1
  fi
}
# The server's tone is pure, so its readings all round to the same hundredth and the display
# may stay blank after the start-up sweep: measuring shows in the header, meter and button.
expect 1-measuring '^"On" .*level +[1-9][0-9]*%.*\[Off\]' 'measuring: "On", the meter up, Off offered'
expect 2-server-gone '\[Off\]' 'still switched on, Off offered'
expect 3-switched-off 'level +0%.*\[On\]$' 'switched off: On offered, meter at 0'
expect 4-switched-on-again '^"Standby" .*\[Off\]' '"Standby" after the attempts to open the device'
[ "$status" -eq 0 ] || { echo "exit status $status" >&2; fail=1; }
grep -q '"Trigger"=dword:0000001e' "$work/config/tonewise/user.reg" ||
  { echo "Trigger not saved" >&2; fail=1; }
exit $fail

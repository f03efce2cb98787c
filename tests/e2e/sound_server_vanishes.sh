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

# Header buttons on the 240 x 320 screen: On and Off share the place left of Quit. Each
# step waits for what it looks at (the status text, 1003; the On button, 1001, offered once
# switched off), or, once the server has gone, for this script's word that it has.
cat >"$work/script" <<SCRIPT
until 60000 item 1003 On
wait 1000
shot $work/shots/1-measuring.png
until 60000 file $work/server-gone
wait 3000
shot $work/shots/2-server-gone.png
tap 208 38
until 60000 item 1001 On
shot $work/shots/3-switched-off.png
tap 208 38
until 60000 item 1003 Standby
shot $work/shots/4-switched-on-again.png
close
SCRIPT

XDG_CONFIG_HOME=$work/config TONEWISE_SCREEN=headless TONEWISE_AUDIO=default \
  TONEWISE_SCRIPT=$work/script "$tuner" &
pid=$!

# Each wait below is a failure guard only; on a busy machine things take their time.
wait_until() {  # wait_until SECONDS WHAT COMMAND...
  local limit=$1 what=$2
  shift 2
  local deadline=$((SECONDS + limit))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$what did not happen within $limit s" >&2
      kill -9 "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 0.05
  done
}
wait_until 60 "measuring" test -e "$work/shots/1-measuring.png"
kill "$server"
wait_until 30 "the sound server's end" sh -c '! pactl info >/dev/null 2>&1'
touch "$work/server-gone"
echo "sound server stopped while measuring"

# The close must not hang on the vanished device.
wait_until 120 "the tuner's end" sh -c "! kill -0 $pid 2>/dev/null"
status=0
wait "$pid" || status=$?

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

#!/usr/bin/env bash
# The sound server goes away while the tuner measures from the default device, and comes
# back. While it is away the tuner must hear silence on pace (the meter falls, the display
# clears), and once it is back the readings must return by themselves, with no Off and On.
# Off and On while it is away must switch on again on silence, and readings must return
# when the server does. The close must not hang, and the setting must be kept.
#   sound_server_vanishes.sh TONEWISE TONEWISE_SCREEN
# Run inside tests/platform/wavein/with-pulse.sh, which provides the private server (its
# process id is in $XDG_RUNTIME_DIR/pulse/pid) and a 440 Hz tone on its default source.
set -euo pipefail
tuner=$1
reader=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../platform/wavein/pulse-server.sh
. "$here/../platform/wavein/pulse-server.sh"

command -v inotifywait >/dev/null || { echo "$0: inotifywait is not installed" >&2; exit 2; }

work=$(mktemp -d)
pids=()      # the servers this script starts again, and their players
tuner_pid=
watcher=
marker=
cleanup() {
  # The tuner's end marker is not wanted once the work folder goes.
  [ -z "$marker" ] || kill "$marker" 2>/dev/null || true
  [ -z "$tuner_pid" ] || kill -9 "$tuner_pid" 2>/dev/null || true
  [ -z "$watcher" ] || kill "$watcher" 2>/dev/null || true
  pulse_stop_all
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config" "$work/a" "$work/b"

server=$(cat "$XDG_RUNTIME_DIR/pulse/pid")
kill -0 "$server"

# The tuner shows the screen on request: a block of numbered shots, each followed by a
# second shot that only says the first is complete, then a wait for this script's word
# that it has been read. Once a block has shown what is wanted, the rest of it is waved
# through. Header buttons on the 240 x 320 screen: On and Off share the place left of Quit.
polls=400
block() {  # block NAME: the script lines of one block of shots
  local k
  for ((k = 1; k <= polls; k++)); do
    printf 'shot %s\nshot %s\nuntil 120000 file %s\n' \
      "$work/$1/$k.png" "$work/$1/$k.done" "$work/$1/$k.read"
  done
}
{
  echo "until 60000 item 1003 On"
  block a
  echo "tap 208 38"
  echo "until 60000 item 1001 On"
  echo "tap 208 38"
  echo "until 20000 item 1003 On"
  block b
  echo "close"
} >"$work/script"

fail() {
  echo "$*" >&2
  exit 1
}
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }

# What the waits below wake on: a line for each file closed after writing or renamed into
# the work folders (each shot is written under another name and renamed into place). The
# watch is up before the tuner starts, so no shot goes unseen.
exec {events}< <(exec inotifywait -m -e moved_to -e close_write --format '%w%f' \
                   "$work" "$work/a" "$work/b" 2>&1)
watcher=$!
while :; do
  read -r -t 60 -u "$events" line || fail "the folder watch did not start"
  [ "$line" != "Watches established." ] || break
done

# The tuner's end makes a file too: it alone holds the pipe whose end marks it.
tuner_ended=$work/tuner-ended
exec {alive}> >(cat >/dev/null; : >"$tuner_ended")
marker=$!
XDG_CONFIG_HOME=$work/config TONEWISE_SCREEN=headless TONEWISE_AUDIO=default \
  TONEWISE_SCRIPT=$work/script "$tuner" &
tuner_pid=$!
exec {alive}>&-

wait_for_file() {  # wait_for_file SECONDS WHAT FILE: the limit is a failure guard only
  local limit=$1 what=$2 file=$3
  local deadline=$((SECONDS + limit))
  until [ -e "$file" ]; do
    [ ! -e "$tuner_ended" ] || [ -e "$file" ] || fail "the tuner ended before $what"
    [ "$SECONDS" -lt "$deadline" ] || fail "$what did not happen within $limit s"
    read -r -t "$((deadline - SECONDS))" -u "$events" _ || true
  done
}

declare -A next=([a]=1 [b]=1)
seen=
seen_at=
look() {  # look BLOCK: reads the block's next shot into $seen
  local b=$1 k=${next[$1]}
  [ "$k" -le "$polls" ] || fail "block $b ran out of shots"
  wait_for_file 120 "shot $b/$k" "$work/$b/$k.done"
  seen_at=$(now)
  seen=$("$reader" "$work/$b/$k.png" | sed 's/^[^:]*: //')
  touch "$work/$b/$k.read"
  next[$b]=$((k + 1))
}
until_seen() {  # until_seen BLOCK PATTERN WHAT: looks until a shot matches
  local b=$1 pattern=$2 what=$3
  while :; do
    look "$b"
    if grep -qE -- "$pattern" <<<"$seen"; then
      echo "$what: $seen"
      return 0
    fi
  done
}
done_with() {  # done_with BLOCK: the rest of the block goes through unread
  local k
  for ((k = next[$1]; k <= polls; k++)); do touch "$work/$1/$k.read"; done
}
server_gone() { pulse_stop "$1"; }

# The tone's readings move the meter well above the trigger (30); silence, as the tuner
# hears 8-bit silence, leaves it in single figures and passes no reading to the display.
measuring='^"On" .*level +([3-9][0-9]|100)%.*\[Off\]$'
quiet='^"On" +- +measured +- +note +- .*needle +- +level +[0-9]%.*\[Off\]$'

until_seen a "$measuring" "measuring"
server_gone "$server"
gone_at=$(now)
until_seen a "$quiet" "server gone"
echo "  quiet $(since "$gone_at" "$seen_at") s after the server's end"

# Back with another note, so the display can only show it from fresh readings.
pulse_start 330
back_at=$pulse_ready_at
until_seen a "$measuring" "server back"
echo "  reading again $(since "$back_at" "$seen_at") s after the server was ready"
until_seen a '^"On" +E 4 ' "  the new note"

server_gone "$pulse_server"
done_with a

# Switched off and on again while the server is away: on, on silence.
look b
echo "switched off and on while away: $seen"
grep -qE -- '^"On" .*\[Off\]$' <<<"$seen" || fail "expected \"On\" with Off offered"
pulse_start 392
back_at=$pulse_ready_at
until_seen b "$measuring" "server back"
echo "  reading again $(since "$back_at" "$seen_at") s after the server was ready"
until_seen b '^"On" +G 4 ' "  the new note"
done_with b

# The close must not hang on the device.
wait_for_file 120 "the tuner's end" "$tuner_ended"
status=0
wait "$tuner_pid" || status=$?
tuner_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q '"Trigger"=dword:0000001e' "$work/config/tonewise/user.reg" || fail "Trigger not saved"

#!/usr/bin/env bash
# Runs a command against a private sound server whose default capture source hears a tone,
# so wave input can record from a real device on a machine with no sound card:
#
#   tests/platform/wavein/with-pulse.sh build/tests/platform/wavein/tw_platform_wavein_tests
#
# The command sees TONEWISE_TEST_PULSE=1, TONEWISE_TEST_PULSE_HZ (the tone, 0 for none) and
# the server's XDG_RUNTIME_DIR. Set WITH_PULSE_HZ to choose the tone (default 440; 0 plays
# nothing), or WITH_PULSE_FILE to play a sound file over and over instead. Needs pulseaudio, pulseaudio-utils and sox. The server and everything started
# here are stopped on the way out, whatever happens.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
for tool in pulseaudio pactl parec pacat sox; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done

hz=${WITH_PULSE_HZ:-440}
pids=()
runtime=$(mktemp -d)
cleanup() {
  # Clients first, the server last, so none of them complains about a lost connection.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Every client must find the same private server, through this folder.
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
unset PULSE_SERVER

# --exit-idle-time=-1 keeps the server up between clients; without it it leaves after
# about 20 seconds of nobody connected.
HOME=$runtime pulseaudio --daemonize=no -n --exit-idle-time=-1 --realtime=no \
  -L "module-native-protocol-unix auth-anonymous=1" \
  -L "module-null-sink sink_name=ci_sink rate=48000" >"$runtime/server.log" 2>&1 &
pids+=($!)

# Each wait is for a condition, with a generous limit: a busy machine can take seconds.
wait_for() {  # wait_for SECONDS COMMAND...: polls until the command succeeds
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$0: timed out waiting for: $*" >&2
      cat "$runtime/server.log" >&2 || true
      exit 1
    fi
    sleep 0.05
  done
}
wait_for 30 pactl info

# The null sink's monitor is what "the default input" records.
pactl set-default-source ci_sink.monitor

# The null sink renders in blocks of up to two seconds, so a new recorder would wait that
# long for its first data. A permanent small-latency recorder plus a suspend and resume
# makes it render in small blocks from now on.
parec --latency-msec=20 -d ci_sink.monitor >/dev/null 2>&1 &
pids+=($!)
wait_for 30 sh -c 'pactl list short source-outputs | grep -q .'
pactl suspend-sink ci_sink 1
pactl suspend-sink ci_sink 0

if [ -n "${WITH_PULSE_FILE:-}" ]; then
  # A recording played over and over instead of the tone.
  sox -q "$WITH_PULSE_FILE" -t raw -r 48000 -e signed-integer -b 16 -c 1 - repeat 1800 2>/dev/null |
    pacat --playback -d ci_sink --format=s16le --rate=48000 --channels=1 --latency-msec=20 2>/dev/null &
  pids+=($!)
  wait_for 30 sh -c 'pactl list short sink-inputs | grep -q .'
  hz=0
elif [ "$hz" != 0 ]; then
  # An hour of tone at half scale, far longer than any test; stopped at the end.
  sox -q -n -t raw -r 48000 -e signed-integer -b 16 -c 1 - synth 3600 sine "$hz" vol 0.5 2>/dev/null |
    pacat --playback -d ci_sink --format=s16le --rate=48000 --channels=1 --latency-msec=20 2>/dev/null &
  pids+=($!)
  # The tone is flowing once the sink has an input.
  wait_for 30 sh -c 'pactl list short sink-inputs | grep -q .'
fi

# Under the thread checker, leave out reports from inside the sound server's client library.
here=$(cd "$(dirname "$0")" && pwd)
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$here/tsan-pulse.supp"

status=0
TONEWISE_TEST_PULSE=1 TONEWISE_TEST_PULSE_HZ=$hz "$@" || status=$?
exit "$status"

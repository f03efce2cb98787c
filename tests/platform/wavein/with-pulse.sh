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
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=pulse-server.sh
. "$here/pulse-server.sh"
pids=()
runtime=$(mktemp -d)
cleanup() {
  pulse_stop_all
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Every client must find the same private server, through this folder.
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
unset PULSE_SERVER

pulse_start "$hz" "${WITH_PULSE_FILE:-}"
[ -z "${WITH_PULSE_FILE:-}" ] || hz=0

# Under the thread checker, leave out reports from inside the sound server's client library.
export TSAN_OPTIONS="${TSAN_OPTIONS:+$TSAN_OPTIONS:}suppressions=$here/tsan-pulse.supp"

status=0
TONEWISE_TEST_PULSE=1 TONEWISE_TEST_PULSE_HZ=$hz "$@" || status=$?
exit "$status"

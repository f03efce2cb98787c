#!/usr/bin/env bash
# tonewise-analyse --listen on the desktop's default capture device, through a real sound
# server: a recording of a piano's A3 is played into a private PulseAudio whose default
# source hears it, and the readings must name A3.
#   listen_default_device.sh TONEWISE_ANALYSE CORPUS_FOLDER
set -euo pipefail
analyse=$1
corpus=$2
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT

WITH_PULSE_FILE="$corpus/piano_A3_+0c.wav" "$here/../platform/wavein/with-pulse.sh" \
  env TONEWISE_AUDIO=default "$analyse" --listen --csv --seconds 4 >"$out"

cat "$out"
readings=$(tail -n +2 "$out" | wc -l)
named=$(tail -n +2 "$out" | awk -F, '$7 == "A3"' | wc -l)
echo "readings: $readings, named A3: $named"
[ "$readings" -ge 8 ] || { echo "too few readings from the default device" >&2; exit 1; }
[ "$named" -ge $((readings / 2)) ] || { echo "the default device's readings do not name A3" >&2; exit 1; }

# A private sound server whose default capture source hears what is played into its null
# sink. Sourced, not run: by with-pulse.sh, and by tests that stop the server and start it
# again. The caller sets XDG_RUNTIME_DIR to a private folder (mode 0700) that every client
# shares, and keeps an array `pids`: every process started here is appended to it, and the
# caller stops them (clients before the server, so none complains of a lost connection).
# Needs pulseaudio, pulseaudio-utils and sox.

# pulse_wait_for SECONDS COMMAND...: polls until the command succeeds. Each wait is for a
# condition, with a generous limit: a busy machine can take seconds.
pulse_wait_for() {
  local limit=$1
  shift
  local deadline=$((SECONDS + limit))
  until "$@" >/dev/null 2>&1; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$0: timed out waiting for: $*" >&2
      cat "$XDG_RUNTIME_DIR/server.log" >&2 || true
      exit 1
    fi
    sleep 0.05
  done
}

# pulse_start HZ [FILE]: starts the server and plays a tone of HZ (0: nothing), or FILE over
# and over, into the default source. Returns once the sound flows. Sets pulse_server to the
# server's process id and pulse_ready_at to the moment (seconds since the epoch, with
# nanoseconds) it first answered.
pulse_start() {
  local hz=$1 file=${2:-}
  # --exit-idle-time=-1 keeps the server up between clients; without it it leaves after
  # about 20 seconds of nobody connected.
  HOME=$XDG_RUNTIME_DIR pulseaudio --daemonize=no -n --exit-idle-time=-1 --realtime=no \
    -L "module-native-protocol-unix auth-anonymous=1" \
    -L "module-null-sink sink_name=ci_sink rate=48000" >>"$XDG_RUNTIME_DIR/server.log" 2>&1 &
  pulse_server=$!
  pids+=("$pulse_server")
  pulse_wait_for 30 pactl info
  pulse_ready_at=$(date +%s.%N)

  # The null sink's monitor is what "the default input" records.
  pactl set-default-source ci_sink.monitor

  # The null sink renders in blocks of up to two seconds, so a new recorder would wait that
  # long for its first data. A permanent small-latency recorder plus a suspend and resume
  # makes it render in small blocks from now on.
  parec --latency-msec=20 -d ci_sink.monitor >/dev/null 2>&1 &
  pids+=($!)
  pulse_wait_for 30 sh -c 'pactl list short source-outputs | grep -q .'
  pactl suspend-sink ci_sink 1
  pactl suspend-sink ci_sink 0

  if [ -n "$file" ]; then
    sox -q "$file" -t raw -r 48000 -e signed-integer -b 16 -c 1 - repeat 1800 2>/dev/null |
      pacat --playback -d ci_sink --format=s16le --rate=48000 --channels=1 --latency-msec=20 2>/dev/null &
  elif [ "$hz" != 0 ]; then
    # An hour of tone at half scale, far longer than any test.
    sox -q -n -t raw -r 48000 -e signed-integer -b 16 -c 1 - synth 3600 sine "$hz" vol 0.5 2>/dev/null |
      pacat --playback -d ci_sink --format=s16le --rate=48000 --channels=1 --latency-msec=20 2>/dev/null &
  else
    return 0
  fi
  pids+=($!)
  # The sound is flowing once the sink has an input.
  pulse_wait_for 30 sh -c 'pactl list short sink-inputs | grep -q .'
}

# pulse_stop_all: stops everything in `pids`, newest first.
pulse_stop_all() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  pids=()
}

# A private sound server whose default capture source hears what is played into its null
# sink. Sourced, not run: by with-pulse.sh, and by tests that stop the server and start it
# again. The caller sets XDG_RUNTIME_DIR to a private folder (mode 0700) that every client
# shares, and keeps an array `pids`: every process started here is appended to it, and the
# caller stops them (clients before the server, so none complains of a lost connection).
# Needs pulseaudio, pulseaudio-utils and sox.

# The server tells what it does in its log (it runs at level info for that): that it is
# ready, that a recorder or a player is connected, that it has ended. A wait reads the log
# as it grows and ends at the line it waits for; the line must come after the mark, so a
# line from before (of an earlier server) never counts. Each wait has a generous limit: a
# busy machine can take seconds.
pulse_log=
pulse_log_from=0

# pulse_log_mark: what the log holds now is old to the next pulse_wait_for_log.
pulse_log_mark() {
  pulse_log=$XDG_RUNTIME_DIR/server.log
  : >>"$pulse_log"
  pulse_log_from=$(stat -c %s "$pulse_log")
}

# pulse_wait_for_log SECONDS WHAT PATTERN: waits for a line that matches PATTERN (an
# extended regular expression) logged since the last mark.
pulse_wait_for_log() {
  local limit=$1 what=$2 pattern=$3 lines follower found=0
  # tail follows the file by its change events; it is stopped as soon as the line is found.
  exec {lines}< <(exec timeout "$limit" tail -c "+$((pulse_log_from + 1))" -f "$pulse_log" 2>/dev/null)
  follower=$!
  grep -qE -m1 -- "$pattern" <&"$lines" && found=1
  kill "$follower" 2>/dev/null || true
  exec {lines}<&-
  if [ "$found" = 0 ]; then
    echo "$0: $what did not happen within $limit s" >&2
    cat "$pulse_log" >&2 || true
    exit 1
  fi
}

# pulse_start HZ [FILE]: starts the server and plays a tone of HZ (0: nothing), or FILE over
# and over, into the default source. Returns once the sound flows. Sets pulse_server to the
# server's process id and pulse_ready_at to the moment (seconds since the epoch, with
# nanoseconds) it was ready for clients.
pulse_start() {
  local hz=$1 file=${2:-}
  pulse_log_mark
  # --exit-idle-time=-1 keeps the server up between clients; without it it leaves after
  # about 20 seconds of nobody connected.
  HOME=$XDG_RUNTIME_DIR pulseaudio --daemonize=no -n --exit-idle-time=-1 --realtime=no \
    --log-level=info -L "module-native-protocol-unix auth-anonymous=1" \
    -L "module-null-sink sink_name=ci_sink rate=48000" >>"$pulse_log" 2>&1 &
  pulse_server=$!
  pids+=("$pulse_server")
  # Logged once every module is loaded, with the clients' socket listening.
  pulse_wait_for_log 30 "the sound server's start" 'Daemon startup complete'
  pulse_ready_at=$(date +%s.%N)

  # The null sink's monitor is what "the default input" records.
  pactl set-default-source ci_sink.monitor

  # The null sink renders in blocks of up to two seconds, so a new recorder would wait that
  # long for its first data. A permanent small-latency recorder plus a suspend and resume
  # makes it render in small blocks from now on.
  pulse_log_mark
  parec --latency-msec=20 -d ci_sink.monitor >/dev/null 2>&1 &
  pids+=($!)
  pulse_wait_for_log 30 "the recorder's connection" 'source-output\.c: Created output'
  pactl suspend-sink ci_sink 1
  pactl suspend-sink ci_sink 0

  pulse_log_mark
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
  pulse_wait_for_log 30 "the player's connection" 'sink-input\.c: Created input'
}

# pulse_stop PID: stops the server PID (one started here, or by another script) and waits
# until it has ended, its socket gone.
pulse_stop() {
  pulse_log_mark
  kill "$1"
  pulse_wait_for_log 30 "the sound server's end" 'Daemon terminated'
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

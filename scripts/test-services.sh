#!/usr/bin/env bash
# Sourced by test.sh: starts and stops the services the tests need.
#
# The audio tests want a real sound server. CI machines have no sound
# hardware, no D-Bus session and no XDG_RUNTIME_DIR, and run as root, so we
# start a private PulseAudio daemon of our own: its runtime, state and config
# all live in a fresh temporary directory, it loads only two null sinks (the
# default "orris_null" and "orris_other", so that choosing a device by name can
# be told from falling back to the default; each description equals its sink
# name, and the tests record their monitors) and a Unix socket for clients,
# and it never touches the user's or the system's sound setup. The socket
# takes anonymous clients, but it lies in a directory only its owner can
# enter. When the server cannot be started, the tests that need it skip and
# say why; nothing here fails the test run.
#
# The MIDI tests want a MIDI server to send notes through. CI has no ALSA
# sequencer (/dev/snd/seq), so we also start a private JACK server (JACK 1,
# dummy driver, no real-time scheduling) under a server name of our own; the
# MIDI clients find it through JACK_DEFAULT_SERVER.

ORRIS_PULSE_DIR=""
ORRIS_PULSE_PID=""
ORRIS_JACK_PID=""
ORRIS_JACK_NAME=""
ORRIS_JACK_LOG=""

_orris_log() {
  echo "test-services: $*" >&2
}

_orris_start_pulse() {
  if ! command -v pulseaudio >/dev/null 2>&1; then
    _orris_log "pulseaudio is not installed; sound-server tests will skip"
    return 0
  fi

  ORRIS_PULSE_DIR="$(mktemp -d "${TMPDIR:-/tmp}/orris-pulse.XXXXXX")" || {
    _orris_log "cannot create a private runtime directory"
    ORRIS_PULSE_DIR=""
    return 0
  }
  if ! mkdir -m 700 "$ORRIS_PULSE_DIR/runtime" "$ORRIS_PULSE_DIR/state" "$ORRIS_PULSE_DIR/config"; then
    _orris_log "cannot prepare $ORRIS_PULSE_DIR; sound-server tests will skip"
    _orris_stop_pulse
    return 0
  fi

  local socket="$ORRIS_PULSE_DIR/runtime/native"
  cat >"$ORRIS_PULSE_DIR/server.pa" <<EOF
load-module module-null-sink sink_name=orris_null rate=48000 channels=2 sink_properties=device.description=orris_null
load-module module-null-sink sink_name=orris_other rate=48000 channels=2 sink_properties=device.description=orris_other
set-default-sink orris_null
set-default-source orris_null.monitor
load-module module-native-protocol-unix socket=$socket auth-anonymous=1 auth-cookie-enabled=0
EOF
  cat >"$ORRIS_PULSE_DIR/client.conf" <<EOF
autospawn = no
EOF

  # Clients find the server only through these variables.
  export PULSE_SERVER="unix:$socket"
  export PULSE_RUNTIME_PATH="$ORRIS_PULSE_DIR/runtime"
  export PULSE_STATE_PATH="$ORRIS_PULSE_DIR/state"
  export PULSE_CONFIG_PATH="$ORRIS_PULSE_DIR/config"
  export PULSE_CLIENTCONFIG="$ORRIS_PULSE_DIR/client.conf"

  # Running as root is refused only in system mode, which we do not use; the
  # warning PulseAudio prints about it is harmless here. Real-time and high
  # priority are off because they need rtkit over D-Bus, which CI lacks.
  # HOME and XDG_* point into the private directory so that nothing is read
  # from or written to the invoking user's files.
  HOME="$ORRIS_PULSE_DIR/state" \
  XDG_CONFIG_HOME="$ORRIS_PULSE_DIR/config" \
  XDG_RUNTIME_DIR="$ORRIS_PULSE_DIR/runtime" \
  DBUS_SESSION_BUS_ADDRESS="disabled:" \
    pulseaudio -n -F "$ORRIS_PULSE_DIR/server.pa" \
      --daemonize=no --system=no --exit-idle-time=-1 --disallow-exit=yes \
      --use-pid-file=no --realtime=no --high-priority=no --disable-shm=yes \
      --log-target=stderr --log-level=warning \
      >"$ORRIS_PULSE_DIR/pulseaudio.log" 2>&1 </dev/null &
  ORRIS_PULSE_PID=$!

  # Wait up to 10 s for the server to answer on its socket.
  local i
  for i in $(seq 1 100); do
    if ! kill -0 "$ORRIS_PULSE_PID" 2>/dev/null; then
      _orris_log "pulseaudio exited during start-up; sound-server tests will skip"
      sed 's/^/  pulseaudio: /' "$ORRIS_PULSE_DIR/pulseaudio.log" >&2 || true
      ORRIS_PULSE_PID=""
      unset PULSE_SERVER
      return 0
    fi
    if [ -S "$socket" ] && pactl info >/dev/null 2>&1; then
      _orris_log "private PulseAudio running (pid $ORRIS_PULSE_PID) at $PULSE_SERVER"
      return 0
    fi
    sleep 0.1
  done
  _orris_log "pulseaudio did not answer within 10 s; sound-server tests will skip"
  _orris_stop_pulse
  return 0
}

_orris_stop_pulse() {
  if [ -n "$ORRIS_PULSE_PID" ]; then
    kill "$ORRIS_PULSE_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do
      kill -0 "$ORRIS_PULSE_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$ORRIS_PULSE_PID" 2>/dev/null || true
    wait "$ORRIS_PULSE_PID" 2>/dev/null || true
    ORRIS_PULSE_PID=""
  fi
  if [ -n "$ORRIS_PULSE_DIR" ] && [ -d "$ORRIS_PULSE_DIR" ]; then
    rm -rf "$ORRIS_PULSE_DIR"
  fi
  ORRIS_PULSE_DIR=""
  unset PULSE_SERVER PULSE_RUNTIME_PATH PULSE_STATE_PATH PULSE_CONFIG_PATH PULSE_CLIENTCONFIG
  return 0
}

_orris_start_jack() {
  if ! command -v jackd >/dev/null 2>&1; then
    _orris_log "jackd is not installed; JACK MIDI tests will skip"
    return 0
  fi
  ORRIS_JACK_NAME="orris_test_$$_$RANDOM"
  ORRIS_JACK_LOG="$(mktemp "${TMPDIR:-/tmp}/orris-jackd.XXXXXX")" || ORRIS_JACK_LOG=/dev/null
  local log="$ORRIS_JACK_LOG"
  # JACK 1 keeps its metadata database in the directory of the default
  # server name, so the server must see its own name as the default too.
  JACK_DEFAULT_SERVER="$ORRIS_JACK_NAME" \
    jackd --no-realtime --name "$ORRIS_JACK_NAME" -d dummy -r 48000 -p 256 >"$log" 2>&1 </dev/null &
  ORRIS_JACK_PID=$!

  # The server is up once its socket exists.
  local sock="/dev/shm/jack-$(id -u)/$ORRIS_JACK_NAME/jack_0"
  local i
  for i in $(seq 1 100); do
    if ! kill -0 "$ORRIS_JACK_PID" 2>/dev/null; then
      _orris_log "jackd exited during start-up; JACK MIDI tests will skip"
      sed 's/^/  jackd: /' "$log" >&2 || true
      ORRIS_JACK_PID=""
      return 0
    fi
    if [ -S "$sock" ]; then
      export JACK_DEFAULT_SERVER="$ORRIS_JACK_NAME"
      export JACK_NO_START_SERVER=1
      _orris_log "private JACK server '$ORRIS_JACK_NAME' running (pid $ORRIS_JACK_PID)"
      return 0
    fi
    sleep 0.1
  done
  _orris_log "jackd did not come up within 10 s; JACK MIDI tests will skip"
  _orris_stop_jack
  return 0
}

_orris_stop_jack() {
  if [ -n "$ORRIS_JACK_PID" ]; then
    kill "$ORRIS_JACK_PID" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do
      kill -0 "$ORRIS_JACK_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$ORRIS_JACK_PID" 2>/dev/null || true
    wait "$ORRIS_JACK_PID" 2>/dev/null || true
    ORRIS_JACK_PID=""
  fi
  if [ -n "$ORRIS_JACK_NAME" ]; then
    rm -rf "/dev/shm/jack-$(id -u)/$ORRIS_JACK_NAME" 2>/dev/null || true
    ORRIS_JACK_NAME=""
  fi
  if [ -n "$ORRIS_JACK_LOG" ] && [ "$ORRIS_JACK_LOG" != /dev/null ]; then
    rm -f "$ORRIS_JACK_LOG"
  fi
  ORRIS_JACK_LOG=""
  unset JACK_DEFAULT_SERVER JACK_NO_START_SERVER
  return 0
}

# The screenshot tests want a real X server: a private Xvfb on a display
# number it picks itself, with no TCP listener. When it cannot start, those
# tests start one of their own through scripts/with-display.sh.
ORRIS_XVFB_PID=""

_orris_start_xvfb() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    _orris_log "Xvfb is not installed; screenshot tests will start their own"
    return 0
  fi
  local fifo
  fifo="$(mktemp -u "${TMPDIR:-/tmp}/orris-xvfb.XXXXXX")"
  mkfifo "$fifo" || return 0
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  ORRIS_XVFB_PID=$!
  local display=""
  read -r -t 10 display <"$fifo" || true
  rm -f "$fifo"
  if [ -n "$display" ]; then
    export DISPLAY=":$display"
    _orris_log "Xvfb on $DISPLAY"
  else
    _orris_log "Xvfb did not start; screenshot tests will start their own"
    kill "$ORRIS_XVFB_PID" 2>/dev/null || true
    ORRIS_XVFB_PID=""
  fi
}

_orris_stop_xvfb() {
  if [ -n "$ORRIS_XVFB_PID" ]; then
    kill "$ORRIS_XVFB_PID" 2>/dev/null || true
    wait "$ORRIS_XVFB_PID" 2>/dev/null || true
    ORRIS_XVFB_PID=""
  fi
}

start_test_services() {
  _orris_start_pulse
  _orris_start_jack
  _orris_start_xvfb
  return 0
}

stop_test_services() {
  _orris_stop_xvfb
  _orris_stop_jack
  _orris_stop_pulse
  return 0
}

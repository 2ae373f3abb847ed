#!/usr/bin/env bash
# Runs a command on an X server: the one in DISPLAY when there is one (test.sh
# starts a private Xvfb), else a fresh Xvfb of its own for this one command.
# With --screen WxH first, always a fresh Xvfb of that size, whatever DISPLAY
# names: for the tests that must see a small screen.
# With --wm twm (after --screen, or alone), always a fresh Xvfb too, with twm
# managing it: started before the command, stopped after it. The command sees
# the manager's name in ORRIS_TEST_WINDOW_MANAGER.
# The tests draw on that server, whatever platform the caller's shell names.
set -u
export QT_QPA_PLATFORM=xcb
here="$(cd "$(dirname "$0")" && pwd)"
size=""
wm=""
managed=""
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) size="$2"; shift 2 ;;
    --wm) wm="$2"; shift 2 ;;
    --managed-display) managed=1; shift ;;  # internal: already inside the fresh Xvfb
    *) break ;;
  esac
done

if [ -n "$managed" ]; then
  case "$wm" in
    twm) ;;
    *) echo "with-display.sh: unknown window manager '$wm' (known: twm)" >&2; exit 2 ;;
  esac
  command -v twm >/dev/null || { echo "with-display.sh: twm is not installed (scripts/install-deps.sh)" >&2; exit 2; }
  # LANG=C: twm's font sets then need only the server's Latin-1 fonts, and it says nothing.
  LANG=C LC_ALL=C twm -f "$here/twmrc" >/dev/null 2>&1 &
  wm_pid=$!
  # twm is ready once it has made its own windows on the root (and still runs: it exits
  # at once when a font it needs is missing).
  for _ in $(seq 100); do
    kill -0 "$wm_pid" 2>/dev/null || { echo "with-display.sh: twm exited at start" >&2; exit 2; }
    if xwininfo -root -children 2>/dev/null | grep -q '^ *[1-9][0-9]* child'; then break; fi
    sleep 0.05
  done
  export ORRIS_TEST_WINDOW_MANAGER="$wm"
  "$@"
  status=$?
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  exit "$status"
fi

if [ -n "$wm" ]; then
  exec xvfb-run -a -s "-screen 0 ${size:-1920x1200}x24 -nolisten tcp" "$0" --wm "$wm" --managed-display "$@"
fi
if [ -n "$size" ]; then
  exec xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" "$@"
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" "$@"

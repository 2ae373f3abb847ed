#!/usr/bin/env bash
# Runs a command on an X server: the one in DISPLAY when there is one (test.sh
# starts a private Xvfb), else a fresh Xvfb of its own for this one command.
# With --screen WxH first, always a fresh Xvfb of that size, whatever DISPLAY
# names: for the tests that must see a small screen.
# The tests draw on that server, whatever platform the caller's shell names.
export QT_QPA_PLATFORM=xcb
if [ "${1:-}" = "--screen" ]; then
  size="$2"
  shift 2
  exec xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" "$@"
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" "$@"

#!/usr/bin/env bash
# Starts the viewer, or says in one line why it cannot.
set -u
viewer="$1"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "karvel viewer: no display available (set DISPLAY, or run under xvfb-run)" >&2
  exit 1
fi
exec "$viewer"

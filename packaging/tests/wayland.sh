#!/usr/bin/env bash
# On a headless Weston the game opens its window natively and keeps running until it is told to stop.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
start_weston
start_wayland_game "$socket"

shown=
for _ in $(seq 300); do
    if grep -q 'xdg_toplevel@[0-9]*\.set_title("Tarvelox")' "$work/wayland.out" &&
        grep -q 'wl_surface@[0-9]*\.attach(wl_buffer@' "$work/wayland.out"; then
        shown=yes
        break
    fi
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if grep -q 'Could not load the Qt platform plugin' "$work/wayland.out"; then
    grep -v '^\[' "$work/wayland.out" | tail -n 20 >&2
    fail "the Wayland platform plugin is missing (qt6-wayland)"
fi
[ -n "$shown" ] || { grep -v '^\[' "$work/wayland.out" | tail -n 20 >&2; fail "no window was drawn on Weston"; }

# A few seconds of menu, footer tips and music on their timers.
sleep 3
if ! kill -0 "$game_pid" 2>/dev/null; then
    status=0
    wait "$game_pid" || status=$?
    game_pid=
    fail "the game ended on its own with status $status"
fi
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=
# Qt does not catch SIGTERM: dying of it (128 + 15) is the clean end here, as is a normal exit.
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "the game ended with status $status after SIGTERM"
echo "window drawn on Weston, stopped with status $status"

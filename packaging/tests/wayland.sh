#!/usr/bin/env bash
# On a headless Weston the game opens its window natively and keeps running until it is told to stop.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
need weston

runtime=$work/runtime
mkdir -m 0700 "$runtime"
socket=tarvelox-$$
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --no-config --idle-time=0 \
    --socket="$socket" >"$work/weston.log" 2>&1 &
server_pid=$!
for _ in $(seq 200); do
    [ -S "$runtime/$socket" ] && break
    kill -0 "$server_pid" 2>/dev/null || fail "Weston did not start"
    sleep 0.1
done
[ -S "$runtime/$socket" ] || fail "Weston made no socket"
start_session_bus "$work/bus"

# No X display to fall back on; the protocol log shows what the game asked the compositor for.
(cd "$TARVELOX_RUN_DIR" && exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$TARVELOX_BIN") >"$work/game.log" 2>"$work/wayland.out" &
game_pid=$!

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

# Shared by the end-to-end scripts: a scratch folder, a private X server or Weston, a session bus, cleanup.
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/sessionbus.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelox-e2e.XXXXXX")
game_pid=
server_pid=
bus_pid=

fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- ${log##*/}" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

stop_pid() {
    local pid=$1
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup_e2e() {
    stop_pid "$game_pid"
    stop_pid "$server_pid"
    stop_pid "$bus_pid"
    rm -rf "$work"
}
trap cleanup_e2e EXIT

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (see the package list in ./dev)"
    done
}

# Xvfb picks a free display itself and writes its number once it accepts clients.
start_xvfb() {
    need Xvfb
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    server_pid=$!
    for _ in $(seq 200); do
        grep -qx '[0-9]\+' "$work/display" 2>/dev/null && break
        kill -0 "$server_pid" 2>/dev/null || fail "Xvfb did not start"
        sleep 0.1
    done
    grep -qx '[0-9]\+' "$work/display" || fail "Xvfb gave no display number"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
    start_session_bus "$work/bus"
}

# The visible main window of the game, waiting for it to be mapped.
game_window() {
    { timeout 30 xdotool search --sync --onlyvisible --name '^Tarvelox$' 2>/dev/null || true; } | head -n1
}

# A headless Weston on a socket of its own in a private runtime folder, and a
# session bus beside it. Pixman and --debug let weston-screenshooter take real screenshots.
start_weston() {
    need weston
    runtime=$work/runtime
    mkdir -m 0700 "$runtime"
    socket=tarvelox-$$
    XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --debug --no-config --idle-time=0 \
        --socket="$socket" >"$work/weston.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 200); do
        [ -S "$runtime/$socket" ] && break
        kill -0 "$server_pid" 2>/dev/null || fail "Weston did not start"
        sleep 0.1
    done
    [ -S "$runtime/$socket" ] || fail "Weston made no socket"
    start_session_bus "$work/bus"
}

# Starts the game natively on the Wayland socket named, with no X display to
# fall back on; the protocol log (wayland.out) shows what it asked the compositor for.
# Under ASan the fast unwinder loses the frames of some leaks in Qt's Wayland
# client (one is allocated from a library already unloaded at the exit), so
# tests/lsan.supp cannot match them; full unwinding keeps the frames, and a leak
# of our own is still reported and fails the test.
start_wayland_game() {
    (cd "$TARVELOX_RUN_DIR" && exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$1" \
        QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
        "$TARVELOX_BIN") >"$work/game.log" 2>"$work/wayland.out" &
    game_pid=$!
}

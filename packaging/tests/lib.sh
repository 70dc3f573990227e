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


# Shared by the end-to-end scripts: a scratch folder, a private X server or Weston, a session bus, cleanup.
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/sessionbus.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelox-e2e.XXXXXX")
game_pid=
server_pid=
bus_pid=
weston_pid=
proxy_pid=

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
    stop_pid "$proxy_pid"
    stop_pid "$weston_pid"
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
# session bus beside it. Nothing is read back from its output: no renderer needed.
start_weston() {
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
}

# Weston's desktop in an Xvfb of the same size, WIDTHxHEIGHT, where xdotool's
# clicks and keys reach it through Weston's x11 backend; --xwayland gives it an
# X server for X11 clients, whose display lands in $xwayland_display. Its shell
# has no panel, so the game is alone on it and a stray click starts nothing.
start_weston_desktop() {
    local size=$1 option=${2:-}
    need weston xdotool import
    start_xvfb "${size}x24"
    runtime=$work/runtime
    mkdir -m 0700 "$runtime"
    socket=tarvelox-$$
    printf '[shell]\npanel-position=none\nbackground-color=0xff204060\n' >"$work/weston.ini"
    XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman --config="$work/weston.ini" --idle-time=0 \
        --width="${size%x*}" --height="${size#*x}" --socket="$socket" $option >"$work/weston.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 200); do
        [ -S "$runtime/$socket" ] && { [ -z "$option" ] || grep -q 'xserver listening on display' "$work/weston.log"; } && break
        kill -0 "$weston_pid" 2>/dev/null || fail "Weston did not start"
        sleep 0.1
    done
    [ -S "$runtime/$socket" ] || fail "Weston made no socket"
    xwayland_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
    [ -z "$option" ] || [ -n "$xwayland_display" ] || fail "Weston started no XWayland"
    # Weston moves its pointer by the X pointer's steps and stops it at its edges:
    # from the far corner to the near one puts both at 0,0.
    xdotool mousemove "$((${size%x*} - 1))" "$((${size#*x} - 1))" mousemove 0 0
}

# Clicks at a point of Weston's output (its pointer follows the X pointer from 0,0).
# A click right behind the move can reach Weston before the pointer is there and be
# lost: with XWayland the click waits until XWayland's pointer is there too (a point
# over an X window), natively a moment.
desktop_click() {
    xdotool mousemove "$1" "$2"
    if [ -n "${xwayland_display:-}" ]; then
        local _
        for _ in $(seq 50); do
            [ "$(DISPLAY=$xwayland_display xdotool getmouselocation 2>/dev/null | cut -d' ' -f1-2)" = "x:$1 y:$2" ] && break
            sleep 0.05
        done
    else
        sleep 0.2
    fi
    xdotool click 1
}

# Waits up to 10 s for the game's board at LEFT TOP on Weston's output: its middle
# square is the empty board's black, which the menu has not there.
board_shown() {
    local _
    for _ in $(seq 100); do
        import -window root "$work/board.png"
        [ "$(convert "$work/board.png" -crop "32x32+$(($1 + 170))+$(($2 + 210))" +repage -format '%[max]' info:)" = 0 ] &&
            return 0
        kill -0 "$game_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The game must be gone within a second of the close request, with status 0 and nothing printed.
ends_cleanly() {
    local n=0 status=0
    while kill -0 "$game_pid" 2>/dev/null; do
        n=$((n + 1))
        [ $n -le 20 ] || fail "still running a second after $1"
        sleep 0.05
    done
    wait "$game_pid" || status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "exit status $status after $1"
    [ ! -s "$work/game.log" ] || fail "the game printed something after $1"
    echo "ended about $((n * 50)) ms after $1"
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

# Starts the game on Weston's desktop as a session starts it: WAYLAND_DISPLAY,
# DISPLAY only when XWayland is there, no QT_QPA_PLATFORM, so the game picks.
#   start_desktop_game WAYLAND_SOCKET [X_DISPLAY]
# Full unwinding under ASan, as in start_wayland_game: where the game ends up on
# Qt's Wayland client, its leaks must keep the frames tests/lsan.supp matches.
start_desktop_game() {
    (cd "$TARVELOX_RUN_DIR" && exec env -u DISPLAY -u QT_QPA_PLATFORM ${2:+DISPLAY=$2} \
        XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$1" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
        "$TARVELOX_BIN") >"$work/game.log" 2>&1 &
    game_pid=$!
}

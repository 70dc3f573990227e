# What a script that starts the real window needs around it: a scratch folder, the servers of
# its own (Xvfb, Weston, a session bus, a PulseAudio with a null sink), every process it started
# stopped at the exit, and the check that the game ended cleanly.
#
# Sourcing it makes $work and the list pids, and stops what is in the list at the exit. A script
# with a scratch folder and a cleanup of its own (bench/run) sets $work and pids first, and keeps
# its own fail().
window_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ -z "${work:-}" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/tarvelox-window.XXXXXX")
    pids=()
    trap window_cleanup EXIT
fi

# The logs of whatever the script started land in $work: their ends go with the failure.
declare -F fail >/dev/null || fail() {
    echo "FAIL: $*" >&2
    local log
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- ${log##*/}" >&2; tail -n 40 "$log" >&2; }
    done
    exit 1
}

need() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (see the package list in ./dev)"
    done
}

# Whether a process runs: neither gone nor a zombie left for wait.
running() {
    local stat
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}

# Takes a process that has been waited for off the list: by the exit its number may be another's.
forget() {
    local p kept=()
    for p in "${pids[@]}"; do
        [ "$p" = "$1" ] || kept+=("$p")
    done
    pids=("${kept[@]}")
}

# Stops every process in the list, the last started first, so the game goes before its servers.
# A game stuck before its event loop ignores SIGTERM: whatever outlives 5 s of it is killed.
stop_started() {
    local i p
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        p=${pids[i]}
        kill "$p" 2>/dev/null || continue
        for _ in $(seq 100); do
            running "$p" || break
            sleep 0.05
        done
        kill -KILL "$p" 2>/dev/null || true
    done
    pids=()
    wait 2>/dev/null || true
}

# E2E_KEEP=FOLDER keeps the screenshots a test took there.
window_cleanup() {
    stop_started
    if [ -n "${E2E_KEEP:-}" ]; then cp "$work"/*.png "$E2E_KEEP"/ 2>/dev/null || true; fi
    rm -rf "$work"
}

# Xvfb on a display it picks itself, whose number it writes once it takes clients; DISPLAY names it.
#   start_xvfb [SCREEN]    800x600x24 unless told
start_xvfb() {
    need Xvfb
    # Its abstract socket stays on: those are shared by every chroot on the machine, clients
    # try them first, and a number whose abstract socket another chroot's server holds is
    # one Xvfb passes over, which it would not see with that socket off.
    # -noreset: an X server resets when its last client leaves, and drops whoever is connecting
    # then. A test's xprop or xdotool that ends while openbox or the game connects is such a last
    # client: openbox found "no display" so, once in some hundred starts on a busy machine.
    Xvfb -displayfd 3 -screen 0 "${1:-800x600x24}" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    local server=$!
    pids+=($server)
    for _ in $(seq 200); do
        grep -qx '[0-9]\+' "$work/display" 2>/dev/null && break
        kill -0 "$server" 2>/dev/null || fail "Xvfb did not start"
        sleep 0.1
    done
    grep -qx '[0-9]\+' "$work/display" || fail "Xvfb gave no display number"
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY
}

# A session bus of the test's own, as every desktop session has one. Without it Qt's D-Bus
# autolaunches a bus where dbus-launch is installed, which writes under the home and outlives
# the game. Its socket is in $work/bus.
start_session_bus() {
    local dir=$work/bus n=0
    mkdir -p -m 700 "$dir"
    dbus-daemon --nofork --nopidfile --config-file="$window_lib/session.conf" \
        --address="unix:path=$dir/socket" --print-address=4 4>"$dir/address" 2>"$dir/bus.log" &
    local bus=$!
    pids+=($bus)
    until [ -s "$dir/address" ]; do
        kill -0 "$bus" 2>/dev/null || { cat "$dir/bus.log" >&2; fail "the session bus did not start"; }
        n=$((n + 1))
        [ $n -lt 100 ] || fail "the session bus did not start"
        sleep 0.1
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/address")
    export DBUS_SESSION_BUS_ADDRESS
}

# An X session as the game meets one: Xvfb and a session bus.
#   start_x_session [SCREEN]
start_x_session() {
    start_xvfb "$@"
    start_session_bus
}

# A PulseAudio on a private socket, $pulse_socket, with a null sink; its pid is $pulse, and
# PULSE_SERVER points at it. Started again after the first is gone, it takes the same socket.
#   start_pulse [--sink NAME] [--shm]    the sink named NAME; shared memory with clients only with --shm
start_pulse() {
    local dir=$work/pulse sink=module-null-sink shm=yes n=0
    while [ $# -gt 0 ]; do
        case $1 in
        --sink) sink="module-null-sink sink_name=$2" && shift 2 ;;
        --shm) shm=no && shift ;;
        *) fail "start_pulse: unknown option $1" ;;
        esac
    done
    mkdir -p -m 700 "$dir" "$dir/run" "$dir/home"
    pulse_socket=$dir/native
    # Root is refused only in system mode; a private runtime folder keeps it off the machine's.
    HOME=$dir/home XDG_RUNTIME_DIR=$dir/run \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disallow-module-loading \
        --use-pid-file=no --disable-shm=$shm --log-target=stderr \
        -L "$sink" -L "module-native-protocol-unix socket=$pulse_socket auth-anonymous=1" \
        >"$work/pulse.log" 2>&1 &
    pulse=$!
    pids+=($pulse)
    until pactl -s "unix:$pulse_socket" info >/dev/null 2>&1; do
        kill -0 "$pulse" 2>/dev/null || fail "PulseAudio did not start"
        n=$((n + 1))
        [ $n -lt 100 ] || fail "PulseAudio did not start"
        sleep 0.1
    done
    export PULSE_SERVER=unix:$pulse_socket
}

# A headless Weston on a socket of its own, $socket in the private runtime folder $runtime, and
# a session bus beside it. Nothing is read back from its output: no renderer needed.
start_weston() {
    need weston
    runtime=$work/runtime
    mkdir -m 0700 "$runtime"
    socket=tarvelox-$$
    XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --no-config --idle-time=0 \
        --socket="$socket" >"$work/weston.log" 2>&1 &
    local server=$!
    pids+=($server)
    for _ in $(seq 200); do
        [ -S "$runtime/$socket" ] && break
        kill -0 "$server" 2>/dev/null || fail "Weston did not start"
        sleep 0.1
    done
    [ -S "$runtime/$socket" ] || fail "Weston made no socket"
    start_session_bus
}

# Weston's desktop in an Xvfb of the same size, WIDTHxHEIGHT, where xdotool's clicks and keys
# reach it through Weston's x11 backend; --xwayland gives it an X server for X11 clients, whose
# display lands in $xwayland_display. Its shell has no panel, so the game is alone on it and a
# stray click starts nothing.
#   start_weston_desktop WIDTHxHEIGHT [--xwayland]
start_weston_desktop() {
    local size=$1 option=${2:-}
    need weston xdotool import
    start_x_session "${size}x24"
    runtime=$work/runtime
    mkdir -m 0700 "$runtime"
    socket=tarvelox-$$
    printf '[shell]\npanel-position=none\nbackground-color=0xff204060\n' >"$work/weston.ini"
    XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman --config="$work/weston.ini" --idle-time=0 \
        --width="${size%x*}" --height="${size#*x}" --socket="$socket" $option >"$work/weston.log" 2>&1 &
    local server=$!
    pids+=($server)
    for _ in $(seq 200); do
        [ -S "$runtime/$socket" ] && { [ -z "$option" ] || grep -q 'xserver listening on display' "$work/weston.log"; } && break
        kill -0 "$server" 2>/dev/null || fail "Weston did not start"
        sleep 0.1
    done
    [ -S "$runtime/$socket" ] || fail "Weston made no socket"
    xwayland_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n1)
    [ -z "$option" ] || [ -n "$xwayland_display" ] || fail "Weston started no XWayland"
    # Weston moves its pointer by the X pointer's steps and stops it at its edges:
    # from the far corner to the near one puts both at 0,0.
    xdotool mousemove "$((${size%x*} - 1))" "$((${size#*x} - 1))" mousemove 0 0
}

# The game, $game, must be gone within a second of what ended it (or that many), with status 0
# and nothing printed to $work/game.log:   ends_cleanly WHAT [SECONDS]
ends_cleanly() {
    local limit=$((${2:-1} * 20)) n=0
    while kill -0 "$game" 2>/dev/null; do
        n=$((n + 1))
        if [ $n -gt $limit ]; then
            kill -9 "$game" 2>/dev/null || true
            fail "still running ${2:-1} s after $1"
        fi
        sleep 0.05
    done
    local status=0
    wait "$game" || status=$?
    forget "$game"
    [ "$status" -eq 0 ] || fail "exit status $status after $1"
    [ ! -s "$work/game.log" ] || fail "the game printed something after $1"
    echo "ended about $((n * 50)) ms after $1"
}

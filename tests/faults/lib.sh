# Helpers of the fault tests, on top of the end-to-end ones: a private sound
# server, and the checks that the game ended cleanly.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# A game stuck before its event loop would ignore SIGTERM: whatever outlives a grace period is killed.
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do
        for _ in $(seq 30); do
            kill -0 "$p" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$p" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}

fail() {
    echo "FAIL: $*" >&2
    [ ! -s "$work/game.log" ] || { echo "--- game.log" >&2; tail -n 40 "$work/game.log" >&2; }
    exit 1
}

# A home and no session of our own: whatever a library leaves lands in $work.
mkdir -p "$work/home"
export HOME=$work/home
unset XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME PULSE_SERVER
# Qt's own dialogs, which the tests drive: no desktop named, Qt borrows none of its dialogs (GNOME's, Plasma's).
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

# A PulseAudio server on a private socket with a null sink; the game is pointed at it.
start_pulse() {
    local dir=$work/pulse
    mkdir -p -m 700 "$dir" "$dir/run" "$dir/home"
    pulse_socket=$dir/native
    # Root is refused only in system mode; a private runtime folder keeps it off the machine's.
    HOME=$dir/home XDG_RUNTIME_DIR=$dir/run \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --disallow-module-loading \
        --use-pid-file=no --disable-shm=yes --log-target=stderr \
        -L module-null-sink -L "module-native-protocol-unix socket=$pulse_socket auth-anonymous=1" \
        >"$work/pulse.log" 2>&1 &
    pulse=$!
    pids+=($pulse)
    local n=0
    until pactl -s "unix:$pulse_socket" info >/dev/null 2>&1; do
        sleep 0.1
        n=$((n + 1))
        [ $n -lt 100 ] || { cat "$work/pulse.log" >&2; fail "PulseAudio did not start"; }
    done
    export PULSE_SERVER=unix:$pulse_socket
}

# Playback streams the server has open now.
streams() {
    pactl -s "unix:$pulse_socket" list short sink-inputs 2>/dev/null | wc -l
}

# Waits up to 20 s for that many streams.
wait_streams() {
    local n=0
    until [ "$(streams)" -eq "$1" ]; do
        sleep 0.1
        n=$((n + 1))
        [ $n -lt 200 ] || fail "expected $1 playback stream(s), the server has $(streams)"
    done
}

# The game must be gone within a second, with status 0 and nothing printed.
ends_cleanly() {
    local limit=20 n=0
    while kill -0 "$game" 2>/dev/null; do
        n=$((n + 1))
        if [ $n -gt $limit ]; then
            kill -9 "$game" 2>/dev/null || true
            fail "still running a second after $1"
        fi
        sleep 0.05
    done
    local status=0
    wait "$game" || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after $1"
    [ ! -s "$work/game.log" ] || fail "the game printed something after $1"
    echo "ended about $((n * 50)) ms after $1"
}

# Waits up to 10 s for a visible window of that title; its id lands in $box.
wait_window() {
    box_title=$1
    box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || fail "no window \"$1\""
    [ -n "$box" ] || fail "no window \"$1\""
}

# Presses a key in the box found last, which must close it. Qt hands keys to
# the window it knows has the focus, which a fresh box may not be yet: a key
# that went nowhere is pressed again.
box_key() {
    local try n
    for try in 1 2 3 4 5; do
        sleep 0.3
        xdotool key "$1"
        for n in $(seq 10); do
            xdotool search --onlyvisible --name "^$box_title\$" >/dev/null || { sleep 0.2; return 0; }
            sleep 0.1
        done
    done
    fail "\"$box_title\" still open after $1"
}

# The screen positions of the buttons the tests press, inside the main window.
# Its own X and sound servers, and the game playing hudba.mid in $work/game.
start_game_with_music() {
    local binary=$1 assets=$2
    start_xvfb
    start_pulse
    mkdir "$work/game"
    cp "$assets/hudba.mid" "$work/game/"
    start_game "$binary" "$work/game"
    wait_streams 1
}

new_game() { click 410 74; }
open_settings() { click 410 114; }
save_settings() { click 130 350; }
quit_game() { click 410 234; }

# Helpers of the fault tests, on top of the end-to-end ones: a home of their own, the sound
# server's streams, the boxes and the buttons the tests press.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# A home and no session of our own: whatever a library leaves lands in $work.
mkdir -p "$work/home"
export HOME=$work/home
unset XDG_RUNTIME_DIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME PULSE_SERVER
# Qt's own dialogs, which the tests drive: no desktop named, Qt borrows none of its dialogs (GNOME's, Plasma's).
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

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

# A sound server of its own, and the game playing hudba.mid in $work/game.
start_game_with_music() {
    local binary=$1 assets=$2
    start_pulse
    mkdir "$work/game"
    cp "$assets/hudba.mid" "$work/game/"
    start_game "$binary" "$work/game"
    wait_streams 1
}

# The screen positions of the buttons the tests press, inside the main window.
new_game() { click 410 74; }
open_settings() { click 410 114; }
save_settings() { click 130 350; }
quit_game() { click 410 234; }

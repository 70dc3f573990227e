# Driving the game on Weston's desktop, natively and through XWayland, on top of the X11 helpers.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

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

# Waits up to 10 s (or TENTHS tenths of a second) for the game's board at LEFT TOP on
# Weston's output: its middle square is the empty board's black, which the menu has not there.
#   board_shown LEFT TOP [TENTHS]
board_shown() {
    local _
    for _ in $(seq "${3:-100}"); do
        import -window root "$work/board.png"
        [ "$(convert "$work/board.png" -crop "32x32+$(($1 + 170))+$(($2 + 210))" +repage -format '%[max]' info:)" = 0 ] &&
            return 0
        kill -0 "$game" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Clicks "Nová hra" on the menu at LEFT TOP and waits for the board. Once in a while a
# click is lost on its way through the nested servers (seen with XWayland on Debian 13):
# one that brought no board in 5 s is clicked again, twice at most, and each is told.
desktop_new_game() {
    local try
    for try in 1 2 3; do
        desktop_click $(($1 + 410)) $(($2 + 74))
        board_shown "$1" "$2" 50 && return 0
        kill -0 "$game" 2>/dev/null || return 1
        echo "no board 5 s after click $try on \"Nová hra\"" >&2
    done
    return 1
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
    game=$!
    pids+=($game)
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
    game=$!
    pids+=($game)
}

#!/usr/bin/env bash
# Natively on Weston, as where there is no XWayland:
#   wayland.sh [start]               on a headless Weston the game opens its window and keeps running until told to stop
#   wayland.sh closepause PROXY      on Weston's desktop, the compositor's close over the pause box ends it;
#                                    its close for the box itself only closes the box
. "$(dirname "$0")/weston.sh"
check=${1:-start}

case $check in
start)
    start_weston
    start_wayland_game "$socket"

    shown=
    for _ in $(seq 300); do
        # libwayland names objects interface@id, from 1.23 on interface#id.
        if grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Tarvelox")' "$work/wayland.out" &&
            grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer[@#]' "$work/wayland.out"; then
            shown=yes
            break
        fi
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    if grep -q 'Could not load the Qt platform plugin' "$work/wayland.out"; then
        grep -v '^\[' "$work/wayland.out" | tail -n 20 >&2
        fail "the Wayland platform plugin is missing (qt6-wayland)"
    fi
    [ -n "$shown" ] || { grep -v '^\[' "$work/wayland.out" | tail -n 20 >&2; fail "no window was drawn on Weston"; }

    # A few seconds of menu, footer tips and music on their timers.
    sleep 3
    if ! kill -0 "$game" 2>/dev/null; then
        status=0
        wait "$game" || status=$?
        forget "$game"
        fail "the game ended on its own with status $status"
    fi
    kill -TERM "$game"
    ends_cleanly SIGTERM
    echo "window drawn on Weston, stopped by SIGTERM"
    ;;
closepause)
    proxy=$2
    start_weston_desktop 800x700
    "$proxy" "$runtime/proxy" "$runtime/$socket" >"$work/proxy.out" 2>"$work/proxy.log" &
    proxy_pid=$!
    pids+=($proxy_pid)
    for _ in $(seq 50); do
        [ -S "$runtime/proxy" ] && break
        sleep 0.1
    done
    [ -S "$runtime/proxy" ] || fail "the proxy made no socket"
    # No DISPLAY: the game falls back to Wayland itself.
    start_desktop_game proxy

    # waits_for WHAT PATTERN: up to 10 s for a line of the proxy's.
    waits_for() {
        for _ in $(seq 100); do
            grep -q "$2" "$work/proxy.out" && return 0
            kill -0 "$game" 2>/dev/null || fail "the game ended before $1"
            sleep 0.1
        done
        fail "no $1"
    }
    waits_for "main window" '^toplevel [0-9]* Tarvelox$'
    # Where Weston put it: the red of its frame is the only pure red on the screen.
    client=
    for _ in $(seq 50); do
        import -window root "$work/menu.png"
        client=$(convert "$work/menu.png" -fill black +opaque 'rgb(255,0,0)' -format %@ info: 2>/dev/null) || true
        [ "${client%%+*}" = 498x404 ] && break
        sleep 0.1
    done
    [[ "$client" =~ ^498x404\+([0-9]+)\+([0-9]+)$ ]] || fail "no 498x404 window on the screen ($client)"
    left=${BASH_REMATCH[1]}
    top=${BASH_REMATCH[2]}
    # "Nová hra", then Esc once the board is up: the pause box.
    desktop_click $((left + 410)) $((top + 74))
    board_shown "$left" "$top" || fail "no board after a click on \"Nová hra\""
    xdotool key Escape
    waits_for "pause box" '^toplevel [0-9]* Herní pauza$'
    sleep 0.5 # its first paint
    import -window root "$work/paused.png"
    # The compositor's close for the box itself closes the box, as its OK does: the game goes on.
    box=$(sed -n 's/^toplevel \([0-9]*\) Herní pauza$/\1/p' "$work/proxy.out" | tail -n1)
    kill -USR2 "$proxy_pid"
    waits_for "close request for the box" "^close $box$"
    waits_for "the box closed" "^gone $box$"
    sleep 0.5
    kill -0 "$game" 2>/dev/null || fail "the game ended on the compositor's close for the pause box"
    # Over a new pause box, the compositor's close for the main window ends it. Weston gives
    # the keyboard back to no window when the box goes: a click on the board takes it.
    desktop_click $((left + 170)) $((top + 210))
    xdotool key Escape
    for _ in $(seq 100); do
        [ "$(grep -c '^toplevel [0-9]* Herní pauza$' "$work/proxy.out")" -ge 2 ] && break
        sleep 0.1
    done
    [ "$(grep -c '^toplevel [0-9]* Herní pauza$' "$work/proxy.out")" -ge 2 ] || fail "no second pause box"
    sleep 0.5 # its first paint
    kill -USR1 "$proxy_pid"
    waits_for "close request" '^close '
    ends_cleanly "the compositor's close request"
    ;;
*) fail "unknown check $check" ;;
esac

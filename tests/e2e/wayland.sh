#!/usr/bin/env bash
# Natively on Weston, as where there is no XWayland:
#   wayland.sh [start]               on a headless Weston the game opens its window and keeps running until told to stop
#   wayland.sh closepause PROXY      on Weston's desktop, the compositor's close over the pause box ends it;
#                                    its close for the box itself only closes the box
#   wayland.sh maximise              on Weston's desktop, the frame's maximise button and a double click on its title
#                                    leave the window at 498x404 with the game running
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
    desktop_new_game "$left" "$top" || fail "no board after a click on \"Nová hra\""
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
maximise)
    start_weston_desktop 800x700
    start_desktop_game "$socket"
    # where_is NAME: the game's client area on Weston's output, found by the pure red of its frame.
    where_is() {
        local _ found=
        for _ in $(seq 50); do
            import -window root "$work/$1.png"
            found=$(convert "$work/$1.png" -fill black +opaque 'rgb(255,0,0)' -format %@ info: 2>/dev/null) || true
            [ "${found%%+*}" = 498x404 ] && break
            kill -0 "$game" 2>/dev/null || break
            sleep 0.1
        done
        echo "$found"
    }
    client=$(where_is menu)
    [[ "$client" =~ ^498x404\+([0-9]+)\+([0-9]+)$ ]] || fail "no 498x404 window on the screen ($client)"
    left=${BASH_REMATCH[1]}
    top=${BASH_REMATCH[2]}
    desktop_new_game "$left" "$top" || fail "no board after a click on \"Nová hra\""
    # Qt's frame draws its buttons right to left in the title bar above the client area: close,
    # maximise, minimise. The maximise button is the glyph one of whose sides is a full line: its
    # leftmost column of dark pixels is as tall as the glyph.
    strip_left=$((left + 330))
    strip_top=$((top - 26))
    button=$(convert "$work/menu.png" -crop "168x24+$strip_left+$strip_top" +repage -colorspace gray -threshold 40% \
        -negate txt:- | awk -F'[,: ]+' '/#FFFFFF|white/ {ink[$1] = ink[$1] " " $2; seen[$1] = 1}
        END {
            for (x = 0; x < 168; x++) {
                if (!(x in seen)) { if (start != "") { glyph(start, x - 1); start = "" } continue }
                if (start == "") start = x
            }
            if (start != "") glyph(start, 167)
            if (found != "") print found
        }
        function glyph(a, b,    x, n, i, rows, lo, hi, first) {
            lo = 99; hi = -1
            for (x = a; x <= b; x++) {
                n = split(ink[x], rows, " ")
                for (i = 1; i <= n; i++) { if (rows[i] < lo) lo = rows[i]; if (rows[i] > hi) hi = rows[i] }
            }
            first = split(ink[a], rows, " ")
            if (hi - lo >= 5 && first >= hi - lo && b - a >= 5) found = int((a + b) / 2) " " int((lo + hi) / 2)
        }')
    if [ -n "$button" ]; then
        read -r bx by <<<"$button"
        desktop_click $((strip_left + bx)) $((strip_top + by))
        offered="the frame's maximise button"
    else
        offered="no maximise button"
    fi
    # A double click on the title, away from its text.
    xdotool mousemove $((left + 100)) $((top - 14))
    sleep 0.2
    xdotool click --repeat 2 --delay 80 1
    # Whatever comes of it, within 2 s: the game on, the window as it was.
    for _ in $(seq 10); do
        sleep 0.2
        kill -0 "$game" 2>/dev/null || { status=0; wait "$game" || status=$?; forget "$game"
            fail "the game ended with status $status after a maximise request ($offered)"; }
    done
    after=$(where_is maximised)
    [ "$after" = "$client" ] || fail "the window is ${after:-gone} after a maximise request, was $client ($offered)"
    board_shown "$left" "$top" || fail "no board after a maximise request"
    kill -TERM "$game"
    # How fast it ends is wayland_start's to check: an instrumented game on a loaded machine
    # may take over a second here (LeakSanitizer's scan at the exit).
    ends_cleanly SIGTERM 3
    echo "$offered and a double click on the title: still $client, the game running"
    ;;
*) fail "unknown check $check" ;;
esac

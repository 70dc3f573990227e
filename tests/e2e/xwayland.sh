#!/usr/bin/env bash
# On a Wayland session that offers XWayland the game opens its window there, and
# the compositor's window manager frames it from the window's hints:
#   xwayland.sh WMCLIENT maximise|closepause
. "$(dirname "$0")/weston.sh"
need xprop xwininfo
wmclient=$1
check=$2
# Big enough that Weston puts the pause box clear of the main window's close button.
start_weston_desktop 800x700 --xwayland
start_desktop_game "$socket" "$xwayland_display"

on_xwayland() { DISPLAY=$xwayland_display "$@"; }
window=$(on_xwayland game_window)
[ -n "$window" ] || fail "no Tarvelox window on XWayland's display"
# XWayland's root coordinates are those of Weston's output.
read -r left top < <(on_xwayland xwininfo -id "$window" |
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}')

# A screenshot of Weston's output.
shot() {
    import -window root "$work/$1.png"
}

# The bounding box of what is drawn in black within an area of a screenshot:
#   sign SHOT WIDTHxHEIGHT+X+Y    prints WxH+X+Y, 0x0+... for none
sign() {
    convert "$work/$1.png" -crop "$2" +repage -colorspace gray -threshold 30% -negate -format %@ info: 2>/dev/null
}

# Up to 5 s for the cross of the close button at the right end of Weston's title bar
# over the main window, in the screenshot SHOT: the frame has been painted.
close_button_drawn() {
    local _
    for _ in $(seq 50); do
        shot "$1"
        [[ "$(sign "$1" "20x14+$((left + 498 - 24))+$((top - 20))")" =~ ^([0-9]+)x([0-9]+) ]] &&
            [ "${BASH_REMATCH[1]}" -ge 6 ] && [ "${BASH_REMATCH[2]}" -ge 6 ] && return 0
        sleep 0.1
    done
    return 1
}

case $check in
maximise)
    # flags, functions, decorations: with functions given, no maximise (16) and not "all but" (1);
    # with decorations given, no maximise button (64).
    read -r flags functions decorations _ < <(on_xwayland xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ,)
    [ $((flags & 1)) -eq 1 ] && [ $((functions & 17)) -eq 0 ] || fail "Motif hints allow maximising: $flags $functions"
    [ $((flags & 2)) -eq 2 ] && [ $((decorations & 65)) -eq 0 ] || fail "Motif hints ask for a maximise button: $decorations"
    # Left of the close button Weston draws a maximise button when the window may be
    # maximised, and (Weston 14) a minimise button when it may be minimised, as the game
    # may: minimise's sign is a flat bar, maximise's a box.
    close_button_drawn frame || fail "Weston drew no close button"
    beside=$(sign frame "80x14+$((left + 498 - 110))+$((top - 20))")
    [[ "$beside" =~ ^[0-9]+x([0-9]+) ]] || fail "could not read the title bar: $beside"
    [ "${BASH_REMATCH[1]}" -le 3 ] || fail "a maximise button is drawn left of the close button (a sign of $beside)"
    on_xwayland "$wmclient" maximize "$window" || fail "no maximise request sent"
    # The window manager may maximise it for a moment; within 2 s it is back, and stays.
    n=0
    until [ "$(on_xwayland xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')" = 498x404 ] &&
        [[ "$(on_xwayland xprop -id "$window" _NET_WM_STATE)" != *MAXIMIZED* ]]; do
        n=$((n + 1))
        [ $n -lt 20 ] || fail "still maximised 2 s after a maximise request"
        sleep 0.1
    done
    for _ in $(seq 10); do
        size=$(on_xwayland xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
        [ "$size" = 498x404 ] || fail "the window is $size after a maximise request"
        sleep 0.1
    done
    shot unmaximised
    kill -TERM "$game"
    ends_cleanly SIGTERM
    echo "on XWayland: no maximise offered or drawn; 498x404 again after a maximise request"
    ;;
closepause)
    # "Nová hra", then Esc once the board is up: the pause box.
    desktop_new_game "$left" "$top" || fail "no board after a click on \"Nová hra\""
    xdotool key Escape
    box=$(timeout 10 bash -c "DISPLAY=$xwayland_display xdotool search --sync --onlyvisible --name '^Herní pauza\$'" | head -n1) ||
        true
    [ -n "$box" ] || fail "no pause box"
    # The main window's frame stays clear of the box.
    close_button_drawn paused || fail "no close button on the main window's frame"
    # The close button of Weston's frame around the main window, at the right end of its title bar.
    desktop_click $((left + 498 - 14)) $((top - 13))
    ends_cleanly "a click on the close button of the frame"
    ;;
*) fail "unknown check $check" ;;
esac

#!/usr/bin/env bash
# The game under a real X11 window manager, openbox:
#   windowmanager.sh BINARY ASSETS WMCLIENT title|maximise|close|closepause|lookaway|lookawaymenu|centred
. "$(dirname "$0")/../faults/lib.sh"
. "$(dirname "$0")/openbox.sh"
binary=$1
assets=$2
wmclient=$3
check=$4

start_x_session
start_openbox
start_game_with_music "$binary" "$assets"

# Screenshot of the title bar above a client window: title_bar WINDOW NAME
title_bar() {
    local fx fy fw fh cx cy
    read -r fx fy fw fh cx cy < <(frame "$1")
    [ "$cy" -gt "$fy" ] || fail "no title bar above window $1"
    import -window root "$work/screen.png"
    convert "$work/screen.png" -crop "${fw}x$((cy - fy))+$fx+$fy" +repage "$work/$2.png"
}

# Whether a box of that title is up.
box_open() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# The board's pixels, the pause box standing over them included.
board_changed() { [ "$(differ "$1" 10 50 324 324 "$2" 10 50)" != 0 ]; }

pause() {
    new_game
    keys Escape
    wait_window "Herní pauza"
    wait_active "$box"
}

case $check in
title)
    pause
    sleep 0.3 # the frame's first paint
    title_bar "$box" pausebar
    # The same title on a window wide enough for it: its text, cut out, must be
    # found in the pause box's title bar, not shortened.
    "$wmclient" window "Herní pauza" >"$work/reference.id" &
    reference_pid=$!
    pids+=($reference_pid)
    n=0
    until [ -s "$work/reference.id" ]; do
        n=$((n + 1))
        [ $n -lt 50 ] || fail "no reference window"
        sleep 0.1
    done
    reference=$(cat "$work/reference.id")
    wait_active "$reference"
    sleep 0.3
    title_bar "$reference" referencebar
    # The title's text: what differs from the bar's background, one blank column stretched.
    read -r width height < <(identify -format '%w %h\n' "$work/referencebar.png")
    convert "$work/referencebar.png" -crop "1x$height+40+0" +repage -scale "${width}x$height!" "$work/blank.png"
    text=$(convert "$work/referencebar.png" "$work/blank.png" -compose difference -composite \
        -crop "$((width - 140))x$height+40+0" +repage -threshold 10% -format '%@' info:)
    [[ "$text" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no title text found: $text"
    [ "${BASH_REMATCH[1]}" -gt 40 ] || fail "the reference title is only ${BASH_REMATCH[1]} pixels wide"
    convert "$work/referencebar.png" -crop "${BASH_REMATCH[1]}x${BASH_REMATCH[2]}+$((40 + BASH_REMATCH[3]))+${BASH_REMATCH[4]}" \
        +repage "$work/title.png"
    found=$(compare -metric AE -subimage-search "$work/pausebar.png" "$work/title.png" null: 2>&1 | head -n1) || true
    [[ "$found" =~ ^0\  ]] || fail "the pause box's title bar does not show \"Herní pauza\" in full ($found)"
    kill "$reference_pid"
    wait_active "$box"
    box_key Return
    echo "the pause box's title bar shows its title in full ($(identify -format %w "$work/pausebar.png") pixels wide)"
    ;;
maximise)
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
    [[ "$actions" == *_NET_WM_ACTION_CLOSE* ]] || fail "no allowed actions: $actions"
    [[ "$actions" != *MAXIMIZE* ]] || fail "the window manager offers to maximise: $actions"
    # flags, functions, decorations: with functions given, no maximise (16) and not "all but" (1);
    # with decorations given, no maximise button (64).
    read -r flags functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ,)
    [ $((flags & 1)) -eq 1 ] && [ $((functions & 17)) -eq 0 ] || fail "Motif hints allow maximising: $flags $functions"
    [ $((flags & 2)) -eq 0 ] || [ $((decorations & 65)) -eq 0 ] || fail "Motif hints ask for a maximise button: $decorations"
    "$wmclient" maximize "$window" || fail "no maximise request sent"
    # Whatever the window manager does with the request, it does within 2 s.
    for _ in $(seq 20); do
        size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
        state=$(xprop -id "$window" _NET_WM_STATE)
        [ "$size" = 498x404 ] || fail "the window is $size after a maximise request"
        [[ "$state" != *MAXIMIZED* ]] || fail "the window is maximised: $state"
        sleep 0.1
    done
    quit_game
    ends_cleanly "Konec"
    echo "no maximise action offered; still 498x404 after a maximise request"
    ;;
close | closepause)
    new_game
    [ "$check" = close ] || pause
    sleep 0.3
    "$wmclient" close "$window" || fail "no close request sent"
    ends_cleanly "the window manager closed the window"
    ;;
lookaway)
    new_game
    look_away
    # The game pauses as Esc pauses it, and leaves the focus where the player put it.
    wait_window "Herní pauza"
    sleep 0.3
    xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$other")\$" || fail "the pause box took the focus"
    shot away
    sleep 9
    shot away-9s
    board_changed away away-9s && fail "the board moved while the player looked away"
    box_open "Herní pauza" || fail "the pause box closed by itself"
    kill -0 "$game" 2>/dev/null || fail "the game ended while the player looked away"
    # Back: the box stands in front of the window and takes Enter; the policeman moves again.
    xdotool windowactivate "$window"
    wait_active "$box"
    box_key Return
    shot back
    shot_until moving 3 board_changed back moving || fail "the policeman did not move after the pause"
    echo "paused for 9 s while another window had the focus; going on after Enter"
    ;;
lookawaymenu)
    shot menu
    look_away
    sleep 2
    box_open "Herní pauza" && fail "looking away from the menu opened the pause box"
    xdotool windowactivate "$window"
    wait_active "$window"
    sleep 1
    shot menu-back
    # The menu screen, not the hidden board set going.
    [ "$(differ menu 0 0 498 370 menu-back 0 0)" = 0 ] || fail "the menu changed while the player looked away"
    box_open "Herní pauza" && fail "coming back to the menu opened the pause box"
    echo "looking away from the menu opened nothing"
    ;;
centred)
    # The frame, title bar included, in the middle of the screen; the pause box in the middle of the window.
    read -r fx fy fw fh cx cy < <(frame "$window")
    read -r sw sh < <(xdotool getdisplaygeometry)
    dx=$((2 * fx + fw - sw))
    dy=$((2 * fy + fh - sh))
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] || fail "frame ${fw}x$fh at $fx,$fy is not centred on ${sw}x$sh"
    [ "$cy" -gt "$fy" ] || fail "no title bar above the window"
    pause
    read -r bx by bw bh bcx bcy < <(frame "$box")
    read -r bcw bch < <(xdotool getwindowgeometry "$box" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
    # Client areas centred over each other, to within 2 pixels.
    dx=$((2 * bcx + bcw - 2 * cx - 498))
    dy=$((2 * bcy + bch - 2 * cy - 404))
    [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ] || fail "the pause box at $bcx,$bcy (${bcw}x$bch) is not centred over the window at $cx,$cy"
    box_key Return
    echo "frame ${fw}x$fh at $fx,$fy on ${sw}x$sh; pause box centred over the window"
    ;;
*) fail "unknown check $check" ;;
esac

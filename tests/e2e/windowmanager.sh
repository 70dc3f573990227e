#!/usr/bin/env bash
# The game under a real X11 window manager, openbox:
#   windowmanager.sh BINARY ASSETS WMCLIENT title|maximise|close|closepause|lookaway|lookawaymenu|centred
#                                           |finished|space|enter|lookawayclick|minimise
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

# Whether the caught or the gave-up panel is up: the green face of its "Zpět do hlavního menu.".
result_shown() {
    local at r g b
    case $1 in caught) at="40 338" ;; *) at="296 338" ;; esac
    read -r r g b < <(mean "$1" $at 6 6)
    [ "${r:-255}" -lt 20 ] && [ "${g:-0}" -gt 235 ] && [ "${b:-255}" -lt 20 ]
}
# Whether a screenshot shows the menu screen's title artwork as the first one did.
same_menu() { [ "$(differ "$1" 10 50 320 320 "$2" 10 50)" = 0 ]; }
minimised() { xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }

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
finished)
    # Once a game has ended, by a capture or given up, Esc and Delete on the menu do nothing.
    shot start
    new_game
    shot_until caught 20 result_shown caught || fail "the policeman never caught the still thief"
    click 122 346 # "Zpět do hlavního menu."
    for end in capture "gave up"; do
        if [ "$end" = "gave up" ]; then
            new_game
            keys Delete
            shot_until gaveup 5 result_shown gaveup || fail "Delete did not give up the game"
            click 378 346
        fi
        shot menu
        same_menu start menu || fail "no menu after the game ended by $end"
        keys Escape
        sleep 1
        box_open "Herní pauza" && fail "Esc on the menu after a $end opened the pause box"
        keys Delete
        sleep 2 # the hidden board's pursuit steps, were it running
        shot menu-keys
        [ "$(differ menu 0 0 498 370 menu-keys 0 0)" = 0 ] || fail "Esc and Delete on the menu after a $end changed it"
    done
    echo "Esc and Delete on the menu after a capture and after giving up did nothing"
    ;;
space)
    # A game started with a click: Space and Enter on the board leave it as it is.
    new_game
    keys Left Left Up
    sleep 0.2
    shot moved
    keys space Return KP_Enter
    sleep 0.5
    shot after
    # The thief's cell (7, 8), and the score.
    [ "$(differ moved 234 306 32 32 after 234 306)" = 0 ] || fail "the thief went back after Space or Enter"
    [ "$(differ moved 340 50 145 200 after 340 50)" = 0 ] || fail "the score changed after Space or Enter"
    board_changed moved after || fail "the policeman stopped after Space or Enter"
    echo "Space and Enter on the board did nothing"
    ;;
enter)
    # The result panel's button takes Enter and the keypad's Enter, as the pause box does.
    shot start
    for key in Return KP_Enter; do
        new_game
        keys Delete
        shot_until gaveup 5 result_shown gaveup || fail "Delete did not give up the game"
        sleep 0.3
        keys "$key"
        shot_until menu 3 same_menu start menu || fail "$key on the gave-up panel did not go back to the menu"
    done
    echo "Enter and the keypad's Enter pressed the gave-up panel's button"
    ;;
lookawayclick)
    new_game
    "$wmclient" window "Jiné okno" >"$work/other.id" &
    pids+=($!)
    within 5 test -s "$work/other.id" || fail "no other window"
    other=$(cat "$work/other.id")
    within 5 managed "$other" || fail "the window manager did not take on the other window"
    # A click into the other program, as a player's: the focus stays there, the box opens behind it.
    xdotool mousemove --window "$other" 100 30 click 1
    wait_window "Herní pauza"
    for _ in $(seq 10); do
        sleep 0.2
        xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$other")\$" || fail "the pause box took the focus"
    done
    xdotool windowactivate "$window"
    wait_active "$box"
    box_key Return
    shot back
    shot_until moving 3 board_changed back moving || fail "the policeman did not move after the pause"
    echo "the pause box opened behind the clicked window; Enter went on once back"
    ;;
minimise)
    new_game
    xdotool windowminimize "$window"
    within 5 minimised || fail "the window was not minimised"
    sleep 2
    box_open "Herní pauza" && fail "the pause box stands alone on the desktop"
    xdotool windowactivate "$window"
    wait_window "Herní pauza"
    wait_active "$box"
    within 5 framed || fail "the window was not painted again"
    sleep 0.5 # the box's first paint
    shot back
    sleep 2
    shot back-2s
    board_changed back back-2s && fail "the board moved under the pause box"
    box_key Return
    shot_until moving 3 board_changed back moving || fail "the policeman did not move after the pause"
    echo "paused with no box while minimised; the box came with the window, Enter went on"
    ;;
*) fail "unknown check $check" ;;
esac

#!/usr/bin/env bash
# A whole game with a pad under openbox, neither keyboard nor mouse: A starts it, the D-pad and
# the stick steer a cell each, Start pauses and A goes on, unplugging pauses, nothing happens
# while another window has the focus, Back gives up and B goes back to the menu.
#   gamepad.sh BINARY ASSETS WMCLIENT PADHELPER
# The pad is SDL's virtual one, inside the game by the preloaded PADHELPER.
. "$(dirname "$0")/../faults/lib.sh"
. "$(dirname "$0")/openbox.sh"
binary=$1
assets=$2
wmclient=$3
helper=$4

fifo=$work/pad
mkfifo "$fifo" "$work/pad-events"
mkdir "$work/devices"
# The game alone gets the helper; the sanitizers' runtime then comes after it, which is fine here.
asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:verify_asan_link_order=0}
cat >"$work/with-pad" <<EOF
#!/bin/sh
TARVELOX_TEST_PAD='$fifo' TARVELOX_TEST_PAD_EVENTS='$work/pad-events' TARVELOX_TEST_DEVICES='$work/devices' LD_PRELOAD='$helper' ${asan:+ASAN_OPTIONS='$asan'} exec '$binary'
EOF
chmod +x "$work/with-pad"

start_x_session
start_openbox
start_game_with_music "$work/with-pad" "$assets"

# A line to the helper inside the game: pad attach | detach | press B | release B | axis A V
pad() {
    timeout 5 sh -c 'echo "$2" >"$1"' sh "$fifo" "$*" || fail "the pad helper did not take \"$*\""
}
tap() {
    pad press "$1"
    sleep 0.1
    pad release "$1"
}
# Whether a box of the window differs between two screenshots: region_changed A B X Y W H
region_changed() { [ "$(differ "$1" "$3" "$4" "$5" "$6" "$2" "$3" "$4")" != 0 ]; }
box_open() { xdotool search --onlyvisible --name "^Herní pauza\$" >/dev/null 2>&1; }
box_closed() { ! box_open; }
# The thief's cell on the board, in the window: cell COLUMN ROW gives "X Y 32 32".
cell() { echo $((10 + 32 * $1)) $((50 + 32 * $2)) 32 32; }

wait_active "$window"
sleep 0.5
shot menu
pad attach
attached() { grep -q '^done: attach' "$fifo.log"; }
within 8 attached || fail "no virtual pad: $(cat "$fifo.log"; grep -c libSDL2 /proc/$game/maps) "
sleep 0.5 # the device folder told, SDL's pad opened

# A on the menu: a new game.
tap a
shot_until game 5 region_changed menu game 338 50 148 320 || fail "A on the menu started no game"

# The D-pad: one cell left; the stick: one cell up; each a single cell.
# shellcheck disable=SC2046 # cell gives four numbers
sleep 0.3
shot before-left
tap left
shot_until left 3 region_changed before-left left $(cell 8 9) || fail "the D-pad did not move the thief"
region_changed before-left left $(cell 7 9) && fail "the D-pad moved the thief more than a cell"
pad axis lefty -30000
sleep 0.15
pad axis lefty 0
shot_until up 3 region_changed left up $(cell 8 8) || fail "the stick did not move the thief"
region_changed left up $(cell 8 7) && fail "the stick moved the thief more than a cell"

# Start pauses; A goes on.
tap start
wait_window "Herní pauza"
tap a
within 5 box_closed || fail "A did not close the pause box"

# Unplugged: the game waits; plugged in again, A goes on.
wait_active "$window"
pad detach
wait_window "Herní pauza"
pad attach
sleep 1
tap a
within 5 box_closed || fail "the pad plugged in again did not close the pause box"

# Another window has the focus: the game pauses itself and the pad does nothing meanwhile.
wait_active "$window"
look_away
wait_window "Herní pauza"
tap a
tap start
tap back
sleep 1
box_open || fail "the pad closed the pause box while another window had the focus"
shot away
xdotool windowactivate "$window"
wait_active "$box"
tap a
within 5 box_closed || fail "A did not close the pause box once the game had the focus again"

# Back gives up: the gave-up screen; B goes back to the menu.
wait_active "$window"
shot playing
tap back
shot_until gaveup 3 region_changed playing gaveup 10 50 476 320 || fail "Back did not give up"
tap b
shot_until menu-again 3 region_changed gaveup menu-again 10 50 476 320 || fail "B did not go back to the menu"
[ "$(differ menu 10 50 476 320 menu-again 10 50)" -lt 50 ] || fail "B did not show the menu"

quit_game
ends_cleanly "Konec"
grep -q '^failed' "$fifo.log" && fail "the pad helper failed: $(cat "$fifo.log")"
echo "a whole game with the pad: started, steered, paused, unplugged, looked away, given up"

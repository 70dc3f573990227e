#!/usr/bin/env bash
# The window manager closes the main window while a box is open over it:
#   closewindow.sh BINARY ASSETS HELPER plain|pause|colour|file
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2
helper=$3
open=$4

start_x_session
start_game_with_music "$binary" "$assets"

case $open in
plain) new_game ;;
pause)
    new_game
    keys Escape
    wait_window "Herní pauza"
    ;;
colour)
    open_settings
    click 126 230
    wait_window "Barva"
    ;;
file)
    open_settings
    click 306 230
    wait_window "Otevřít"
    ;;
*) fail "unknown case $open" ;;
esac
sleep 0.3
"$helper" "$window" || fail "no close request sent"
ends_cleanly "the close request"
wait_streams 0
echo "closed with the $open case: ended cleanly"

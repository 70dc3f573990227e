#!/usr/bin/env bash
# SIGTERM during a game, with or without the pause box open: sigterm.sh BINARY ASSETS plain|pause
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2
open=$3

start_game_with_music "$binary" "$assets"

new_game
xdotool key --window "$window" --delay 40 Left Up Left Up
if [ "$open" = pause ]; then
    keys Escape
    wait_window "Herní pauza"
fi
kill -TERM "$game"
ends_cleanly "SIGTERM"
wait_streams 0
echo "SIGTERM ($open): ended cleanly"

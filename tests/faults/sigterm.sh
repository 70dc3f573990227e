#!/usr/bin/env bash
# SIGTERM during a game, with or without the pause box open: sigterm.sh BINARY ASSETS plain|pause
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2
open=$3

start_xvfb
start_pulse
mkdir "$work/game"
cp "$assets/hudba.mid" "$work/game/"
start_game "$binary" "$work/game"
wait_streams 1

new_game
xdotool key --window "$window" --delay 40 Left Up Left Up
if [ "$open" = pause ]; then
    xdotool key --window "$window" Escape
    wait_window "Herní pauza"
fi
kill -TERM "$game"
ends_cleanly "SIGTERM"
wait_streams 0
echo "SIGTERM ($open): ended cleanly"

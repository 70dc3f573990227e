#!/usr/bin/env bash
# SIGTERM during a game, with or without the pause box open, or sent again and again while the
# game ends: sigterm.sh BINARY ASSETS plain|pause|again
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2
open=$3

start_x_session
start_game_with_music "$binary" "$assets"

new_game
xdotool key --window "$window" --delay 40 Left Up Left Up
if [ "$open" = pause ]; then
    keys Escape
    wait_window "Herní pauza"
fi
kill -TERM "$game"
if [ "$open" = again ]; then
    # Every millisecond until the game is gone, for at most 5 s: some land in its teardown.
    end=$((${EPOCHREALTIME/./} + 5000000))
    while kill -TERM "$game" 2>/dev/null && [ "${EPOCHREALTIME/./}" -lt "$end" ]; do
        next=$((${EPOCHREALTIME/./} + 1000))
        while [ "${EPOCHREALTIME/./}" -lt "$next" ]; do :; done
    done
fi
ends_cleanly "SIGTERM"
wait_streams 0
echo "SIGTERM ($open): ended cleanly"

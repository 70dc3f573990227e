#!/usr/bin/env bash
# The sound server is killed while the music plays: the game goes on silently.
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2

start_x_session
start_game_with_music "$binary" "$assets"

new_game
xdotool key --window "$window" --delay 40 Left Up Left Up
kill -9 "$pulse"
wait "$pulse" 2>/dev/null || true
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game died with the sound server"

# Still playing: pause and resume, give up, and start the tune again without a server.
keys Escape
wait_window "Herní pauza"
box_key Return
xdotool key --window "$window" --delay 40 Right Down Delete
sleep 0.3
click 370 345
open_settings
save_settings
new_game
xdotool key --window "$window" --delay 40 Left Up
xdotool key --window "$window" Delete
sleep 0.3
click 370 345
quit_game
ends_cleanly "Konec"
echo "survived the sound server's death"

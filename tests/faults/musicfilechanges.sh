#!/usr/bin/env bash
# hudba.mid is deleted, then replaced by garbage and by another tune, while it plays.
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2
fixtures=$3

start_x_session
start_game_with_music "$binary" "$assets"

new_game
rm "$work/game/hudba.mid"
xdotool key --window "$window" --delay 40 Left Up Left Up
head -c 20000 /dev/urandom >"$work/game/hudba.mid"
xdotool key --window "$window" --delay 40 Right Down Delete
sleep 0.3
click 370 345
# Saving the settings opens the file again: garbage now, silence.
open_settings
save_settings
sleep 0.5
kill -0 "$game" 2>/dev/null || fail "the game died on a garbage tune"
# Replaced in place while open: half of a tune, then a whole other one.
head -c 5000 "$assets/hudba.mid" >"$work/game/hudba.mid"
open_settings
save_settings
cp "$fixtures/low.mid" "$work/game/hudba.mid.new"
mv "$work/game/hudba.mid.new" "$work/game/hudba.mid"
open_settings
save_settings
new_game
keys Left Up Escape
wait_window "Herní pauza"
box_key Return
xdotool key --window "$window" Delete
sleep 0.3
click 370 345
[ "$(streams)" -eq 1 ] || fail "the game's stream is gone while it runs"
quit_game
ends_cleanly "Konec"
wait_streams 0
echo "survived a deleted and replaced tune"

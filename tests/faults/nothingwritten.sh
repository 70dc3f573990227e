#!/usr/bin/env bash
# A few seconds of play, the settings dialogs included, in an empty folder
# with an empty home: the game must leave no file behind anywhere it can write.
. "$(dirname "$0")/lib.sh"
binary=$1

start_x_session
mkdir -p "$work/game" "$work/tmp"
mkdir -m 700 "$work/run"
# As in a desktop session; without one, the sound library keeps its socket folder in the home.
export XDG_RUNTIME_DIR=$work/run
export TMPDIR=$work/tmp
start_game "$binary" "$work/game"

new_game
keys Left Up Left Up Right Down Escape
wait_window "Herní pauza"
box_key Return
xdotool key --window "$window" --delay 40 Left Delete
sleep 0.3
click 370 345
open_settings
click 306 230 # the music file dialog
wait_window "Otevřít"
box_key Escape
click 126 230 # the colour dialog: a custom colour is one Qt would keep
wait_window "Barva"
box_key Escape
save_settings
quit_game
ends_cleanly "Konec"

left=$(find "$work/game" "$HOME" "$TMPDIR" -mindepth 1)
[ -z "$left" ] || fail "files left behind: $left"
# Only the sound library's own socket folder, empty, may appear in the session's runtime folder.
left=$(find "$XDG_RUNTIME_DIR" -mindepth 1 ! -path "$XDG_RUNTIME_DIR/pulse")
[ -z "$left" ] || fail "files left in the runtime folder: $left"
echo "nothing written"

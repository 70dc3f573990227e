#!/usr/bin/env bash
# The desktop's mixer shows the music as the game's: its name, its icon, the role of a game.
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2

start_x_session
start_game_with_music "$binary" "$assets"
pactl -s "unix:$pulse_socket" list sink-inputs >"$work/sink-inputs"
for property in 'application.name = "Tarvelox"' 'application.icon_name = "tarvelox"' 'media.role = "game"'; do
    grep -qF "$property" "$work/sink-inputs" || { cat "$work/sink-inputs" >&2; fail "the stream lacks $property"; }
done
quit_game
ends_cleanly "Konec"
wait_streams 0
echo "the stream is the game's"

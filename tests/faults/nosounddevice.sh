#!/usr/bin/env bash
# No sound device at all: no sound server, no ALSA card. The game plays silently.
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2

start_x_session
export PULSE_SERVER=unix:$work/no-server
export PIPEWIRE_REMOTE=no-server
: >"$work/asound.conf"
export ALSA_CONFIG_PATH=$work/asound.conf
mkdir "$work/game"
cp "$assets/hudba.mid" "$work/game/"
start_game "$binary" "$work/game"

new_game
keys Left Up Left Up Escape
wait_window "Herní pauza"
box_key Return
xdotool key --window "$window" --delay 40 Right Down Delete
sleep 0.3
click 370 345 # back to the menu from the gave-up screen
open_settings
save_settings # the player opens the tune again
quit_game
ends_cleanly "Konec"
echo "played silently, ended cleanly"

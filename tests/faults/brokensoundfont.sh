#!/usr/bin/env bash
# The system's SoundFont is damaged: the game plays on, silent or not, and ends cleanly.
#   brokensoundfont.sh BINARY ASSETS short-pdta|half|header|empty
# The damaged copy is bound over the system's file in a mount namespace of the game's
# own, so nothing outside the test sees it; that takes root.
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2
damage=$3

font=/usr/share/sounds/sf2/TimGM6mb.sf2
[ "$(id -u)" -eq 0 ] || { echo "SKIP: binding a file over the system's takes root"; exit 77; }
[ -f "$font" ] || fail "no $font"
unshare -m --propagation private true 2>/dev/null || { echo "SKIP: no mount namespace here"; exit 77; }

broken=$work/broken.sf2
size=$(stat -c %s "$font")
case $damage in
short-pdta)
    # The preset tables' list claims 2 bytes: too short even for its own type.
    cp "$font" "$broken"
    at=$(grep -obUaP 'LIST....pdta' "$font" | head -n1 | cut -d: -f1)
    [ -n "$at" ] || fail "no pdta list in $font"
    printf '\002\000\000\000' | dd of="$broken" bs=1 seek=$((at + 4)) conv=notrunc status=none
    ;;
half) head -c $((size / 2)) "$font" >"$broken" ;;
header) head -c 12 "$font" >"$broken" ;;
empty) : >"$broken" ;;
*) fail "unknown damage $damage" ;;
esac

# The game in its own mount namespace, where the damaged copy stands in the font's place.
cat >"$work/in-namespace" <<EOF
#!/bin/sh
exec unshare -m --propagation private sh -c 'mount --bind "\$1" "\$2" && exec "\$3"' sh "$broken" "$font" "$binary"
EOF
chmod +x "$work/in-namespace"
start_x_session
start_pulse
mkdir "$work/game"
cp "$assets/hudba.mid" "$work/game/"
start_game "$work/in-namespace" "$work/game"
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game ended on a damaged SoundFont"

new_game
xdotool key --window "$window" --delay 40 Left Up Left Up
keys Escape
wait_window "Herní pauza"
box_key Return
xdotool key --window "$window" --delay 40 Right Down Delete
sleep 0.3
click 370 345
open_settings
save_settings # the tune again, on the same damaged font
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game ended when the tune started again"
quit_game
ends_cleanly "Konec"
echo "damaged SoundFont ($damage): played on, ended cleanly"

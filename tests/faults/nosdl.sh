#!/usr/bin/env bash
# No usable SDL2, so no pads: the keyboard plays as before and nothing is printed.
#   nosdl.sh BINARY ASSETS missing|foreign DEVICEHELPER
# missing: an empty file where the library lies; foreign: another library there, without SDL's
# functions. Either is bound over the library in a mount namespace of the game's own (root only).
# A pad's joystick node is there all along (DEVICEHELPER's stand-in device folder), so the game
# does look for SDL2.
# FluidSynth needs SDL2 too: the game is silent as well, which the music's own tests cover.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../e2e/openbox.sh"
binary=$1
assets=$2
fault=$3
helper=$4

[ "$(id -u)" -eq 0 ] || { echo "SKIP: binding a file over the system's takes root"; exit 77; }
unshare -m --propagation private true 2>/dev/null || { echo "SKIP: no mount namespace here"; exit 77; }
library=$(ldconfig -p | sed -n 's/^\s*libSDL2-2\.0\.so\.0 (.*x86-64.*) => //p;s/^\s*libSDL2-2\.0\.so\.0 (libc6) => //p' | head -n1)
[ -n "$library" ] || { echo "SKIP: no SDL2 installed, nothing to take away"; exit 77; }
library=$(readlink -f "$library")
case $fault in
missing) : >"$work/stand-in" ;;
foreign) cp "$(ldconfig -p | sed -n 's/^\s*libz\.so\.1 (.*) => //p' | head -n1)" "$work/stand-in" ;;
*) fail "unknown fault $fault" ;;
esac

mkdir "$work/devices"
: >"$work/devices/js0"
# The game alone gets the helper; the sanitizers' runtime then comes after it, which is fine here.
asan=${ASAN_OPTIONS:+$ASAN_OPTIONS:verify_asan_link_order=0}
cat >"$work/in-namespace" <<EOF2
#!/bin/sh
exec unshare -m --propagation private sh -c 'mount --bind "\$1" "\$2" && TARVELOX_TEST_DEVICES="\$4" LD_PRELOAD="\$5" ${asan:+ASAN_OPTIONS='$asan'} exec "\$3"' \
    sh "$work/stand-in" "$library" "$binary" "$work/devices" "$helper"
EOF2
chmod +x "$work/in-namespace"
start_x_session
# A window manager, so that the game's window becomes active: only then does it look for pads.
start_openbox
mkdir "$work/game"
cp "$assets/hudba.mid" "$work/game/"
start_game "$work/in-namespace" "$work/game"
wait_active "$window"
sleep 1
# The stand-in is loaded under the library's name when it is one (and kept, as SDL2 would be);
# an empty file is not.
if [ "$fault" = foreign ]; then
    grep -q 'libSDL2' "/proc/$game/maps" || fail "the game did not look for SDL2"
else
    ! grep -q 'libSDL2' "/proc/$game/maps" || fail "SDL2 was loaded all the same"
fi

new_game
shot before
keys Left Up
shot_until moved 3 changed before moved || fail "the arrow keys did not move the thief"
keys Escape
wait_window "Herní pauza"
box_key Return
keys Right Down Delete
sleep 0.3
click 370 345 # back to the menu from the gave-up screen
quit_game
ends_cleanly "Konec"
echo "without SDL2 ($fault): the keyboard played, nothing printed"

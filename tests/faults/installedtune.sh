#!/usr/bin/env bash
# Installed, and started in a folder without the tune: the game finds the one it installed.
. "$(dirname "$0")/lib.sh"
build=$1

# A prefix of our own, away from the build tree's copy of the tune.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "install failed"; }
[ -f "$work/prefix/share/games/tarvelox/hudba.mid" ] || fail "the tune was not installed"
start_x_session
start_pulse
mkdir "$work/empty"
start_game "$work/prefix/bin/tarvelox" "$work/empty"
wait_streams 1
quit_game
ends_cleanly "Konec"
wait_streams 0
echo "found the installed tune"

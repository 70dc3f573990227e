#!/usr/bin/env bash
# The sound server stops answering (SIGSTOP), before the game starts or while the music
# plays: the window and its keys still work, and the game ends at once with status 0.
#   soundserverstopped.sh BINARY ASSETS HELPER before|during sigterm|close
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2
helper=$3
when=$4
label=$([ "$when" = before ] && echo "before the game started" || echo "while the music played")
how=$5

start_x_session
start_pulse
mkdir "$work/game"
cp "$assets/hudba.mid" "$work/game/"
case $when in
before)
    kill -STOP "$pulse"
    start_game "$binary" "$work/game"
    ;;
during)
    start_game "$binary" "$work/game"
    wait_streams 1
    kill -STOP "$pulse"
    ;;
*) fail "unknown case $when" ;;
esac

# The tune asked for again, its server waited for on the music's worker, not in the window.
open_settings
save_settings
new_game
shot board
keys Left Up Left Up
sleep 0.3
shot moved
changed board moved || fail "the board did not answer the keys"
kill -0 "$game" 2>/dev/null || fail "the game died"

case $how in
sigterm) kill -TERM "$game" ;;
close) "$helper" "$window" || fail "no close request sent" ;;
*) fail "unknown case $how" ;;
esac
ends_cleanly "$how, the server stopped $label"
kill -CONT "$pulse"
echo "server stopped $label, $how: ended cleanly"

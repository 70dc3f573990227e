#!/usr/bin/env bash
# Plays the real game with real key events: new game, moves, the first coin,
# pause and resume, giving up. Results are read from screenshots.
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2

start_xvfb
cp "$assets/hudba.mid" "$work/"
start_game "$binary" "$work"

# Board cell (column, row) inside the window: the board's inner area starts at (10, 50).
cx() { echo $((10 + 32 * $1)); }
cy() { echo $((50 + 32 * $1)); }

shot menu
read -r r g b < <(mean menu 2 2 4 4)
[ "$r" -gt 240 ] && [ "$g" -lt 20 ] || fail "no red frame: $r $g $b"

click 410 74 # "Nová hra"
shot start
read -r r g b < <(mean start "$(cx 5)" "$(cy 5)" 32 32)
[ "$r$g$b" = "000" ] || fail "empty cell is not black: $r $g $b"
read -r r g b < <(mean start "$(cx 3)" "$(cy 3)" 32 32)
[ "$r" -gt 40 ] && [ "$b" -lt "$r" ] || fail "no gold coin at (3,3): $r $g $b"
[ "$(differ start "$(cx 9)" "$(cy 9)" 32 32 start "$(cx 5)" "$(cy 5)")" -gt 100 ] || fail "no thief at (9,9)"

# Six cells left and six up: onto the first coin; then away from the
# policeman at once, so a slow machine cannot let him catch up.
xdotool key --window "$window" --delay 30 Left Left Left Left Left Left Up Up Up Up Up Up
sleep 0.2
shot moved
xdotool key --window "$window" --delay 30 Right Right Right Right Right Right Down Down Down Down Down Down
[ "$(differ moved "$(cx 3)" "$(cy 3)" 32 32 start "$(cx 9)" "$(cy 9)")" -lt 20 ] || fail "thief is not on (3,3)"
[ "$(differ moved 338 96 150 40 start 338 96)" -gt 20 ] || fail "score did not change"
read -r r g b < <(mean moved "$(cx 1)" "$(cy 0)" 32 32)
[ "$g" -gt 30 ] || fail "second coin not shown at (1,0): $r $g $b"

xdotool key --window "$window" Escape
timeout 10 xdotool search --sync --onlyvisible --name "^Herní pauza$" >/dev/null || fail "no pause box"
sleep 0.3 # a step just before the pause may still be painting
shot paused
sleep 1
shot paused2
[ "$(differ paused 10 50 320 320 paused2 10 50)" -eq 0 ] || fail "the board moved during the pause"
xdotool key Return # the box has the focus
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Herní pauza$' >/dev/null || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Herní pauza$' >/dev/null && fail "pause box still open"
sleep 1.6
shot resumed
[ "$(differ resumed 10 50 320 320 paused2 10 50)" -gt 0 ] || fail "the policeman does not move after the pause"

xdotool key --window "$window" Delete
sleep 0.6
shot gaveup
read -r r g b < <(mean gaveup 266 114 207 223)
[ "$b" -gt "$r" ] || fail "no police beacon on the gave-up screen: $r $g $b"
[ "$(differ gaveup 10 50 320 320 resumed 10 50)" -gt 1000 ] || fail "the board is still shown"

click 370 345 # "Zpět do hlavního menu."
shot back
# The footer rotates its tips meanwhile, so leave it out.
[ "$(differ back 0 0 498 370 menu 0 0)" -lt 50 ] || fail "not back on the menu"

click 410 234 # "Konec"
for _ in $(seq 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game" 2>/dev/null && fail "Konec did not end the program"
wait "$game" || fail "exit status $?"
echo "played: new game, moves, coin, pause, give up, menu, Konec"

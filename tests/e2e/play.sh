#!/usr/bin/env bash
# Plays the real game with real key events: new game, moves, the first coin,
# pause and resume, giving up. Results are read from screenshots.
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2

start_x_session
cp "$assets/hudba.mid" "$work/"
start_game "$binary" "$work"

# Board cell (column, row) inside the window: the board's inner area starts at (10, 50).
cx() { echo $((10 + 32 * $1)); }
cy() { echo $((50 + 32 * $1)); }

shot menu
read -r r g b < <(mean menu 2 2 4 4)
[ "$r" -gt 240 ] && [ "$g" -lt 20 ] || fail "no red frame: $r $g $b"

# Each step polls the screen for what it expects, then checks it piece by piece.
cell_black() { read -r r g b < <(mean "$1" "$(cx "$2")" "$(cy "$3")" 32 32); [ "$r$g$b" = "000" ]; }

# The policeman sets off at once: the thief moves as soon as the board is up,
# and the pictures are checked afterwards.
press 410 74 # "Nová hra"
shot_until start 10 cell_black start 5 5 || fail "empty cell is not black: $r $g $b"

# Six cells left and six up: onto the first coin; then away from the
# policeman at once, so a slow machine cannot let him catch up.
thief_on_coin() { [ "$(differ moved "$(cx 3)" "$(cy 3)" 32 32 start "$(cx 9)" "$(cy 9)")" -lt 20 ]; }
score_changed() { [ "$(differ moved 338 96 150 40 start 338 96)" -gt 20 ]; }
second_coin() { read -r r g b < <(mean moved "$(cx 1)" "$(cy 0)" 32 32); [ "$g" -gt 30 ]; }
xdotool key --window "$window" --delay 30 Left Left Left Left Left Left Up Up Up Up Up Up
# The coin is collected in the step that paints the thief on it.
shot_until moved 5 thief_on_coin || true
xdotool key --window "$window" --delay 30 Right Right Right Right Right Right Down Down Down Down Down Down

read -r r g b < <(mean start "$(cx 3)" "$(cy 3)" 32 32)
[ "$r" -gt 40 ] && [ "$b" -lt "$r" ] || fail "no gold coin at (3,3): $r $g $b"
[ "$(differ start "$(cx 9)" "$(cy 9)" 32 32 start "$(cx 5)" "$(cy 5)")" -gt 100 ] || fail "no thief at (9,9)"
thief_on_coin || fail "thief is not on (3,3)"
score_changed || fail "score did not change"
second_coin || fail "second coin not shown at (1,0): $r $g $b"

keys Escape
pause_box=$(timeout 10 xdotool search --sync --onlyvisible --name "^Herní pauza$" | head -n1) || fail "no pause box"
[ -n "$pause_box" ] || fail "no pause box"
# The box stands over part of the board, and without a window manager nothing keeps it above
# the game: the board is compared with the box's place blanked out in every shot.
eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/window_/')"
eval "$(xdotool getwindowgeometry --shell "$pause_box" | sed 's/^/box_/')"
box_left=$((box_X - window_X)) box_top=$((box_Y - window_Y))
box_place="$box_left,$box_top $((box_left + box_WIDTH - 1)),$((box_top + box_HEIGHT - 1))"
shot_beside_box() { shot "$1" && convert "$work/$1.png" -fill black -draw "rectangle $box_place" "$work/$1.png"; }
# A step just before the pause may still be painting: wait until two shots agree.
shot_beside_box paused
board_still() { cp "$work/paused.png" "$work/paused-before.png"; shot_beside_box paused; [ "$(differ paused 10 50 320 320 paused-before 10 50)" -eq 0 ]; }
within 5 board_still || fail "the board keeps changing behind the pause box"
# The policeman steps at least every 750 ms in a game: a second without a change shows the pause.
sleep 1
shot_beside_box paused2
[ "$(differ paused 10 50 320 320 paused2 10 50)" -eq 0 ] || fail "the board moved during the pause"
box_gone() { ! xdotool search --onlyvisible --name '^Herní pauza$' >/dev/null; }
close_box() { xdotool key --window "$pause_box" Return; within 1 box_gone; }
within 10 close_box || fail "pause box still open"
board_moved() { shot_beside_box resumed && [ "$(differ resumed 10 50 320 320 paused2 10 50)" -gt 0 ]; }
within 10 board_moved || fail "the policeman does not move after the pause"

xdotool key --window "$window" Delete
beacon() { read -r r g b < <(mean gaveup 266 114 207 223); [ "$b" -gt "$r" ]; }
shot_until gaveup 10 beacon || fail "no police beacon on the gave-up screen: $r $g $b"
[ "$(differ gaveup 10 50 320 320 resumed 10 50)" -gt 1000 ] || fail "the board is still shown"

click 370 345 # "Zpět do hlavního menu."
# The footer rotates its tips meanwhile, so leave it out.
on_menu() { [ "$(differ back 0 0 498 370 menu 0 0)" -lt 50 ]; }
shot_until back 10 on_menu || fail "not back on the menu"

click 410 234 # "Konec"
ended() { ! kill -0 "$game" 2>/dev/null; }
within 5 ended || fail "Konec did not end the program"
wait "$game" || fail "exit status $?"
echo "played: new game, moves, coin, pause, give up, menu, Konec"

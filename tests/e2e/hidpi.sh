#!/usr/bin/env bash
# At scale factor 2 the window doubles to 996 by 808 and the artwork comes from the @2x pictures.
. "$(dirname "$0")/lib.sh"
need xdotool import compare
start_x_session 1280x1024x24

(cd "$TARVELOX_RUN_DIR" && exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 XDG_RUNTIME_DIR="$work" "$TARVELOX_BIN") \
    >"$work/game.log" 2>&1 &
game=$!
pids+=($game)

wid=$(game_window)
[ -n "$wid" ] || fail "no Tarvelox window appeared"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = 996x808 ] || fail "window is $geometry, expected 996x808"

# The window is mapped before its first paint, which a loaded machine (the ASan build
# beside the whole suite) can hold back for over a second: a grab taken at a fixed time
# after the map may hold no picture yet. Wait for the red frame, painted with everything else.
painted=
for _ in $(seq 200); do
    kill -0 "$game" 2>/dev/null || fail "the game quit on its own"
    import -window "$wid" "$work/window.png" 2>/dev/null &&
        [ "$(convert "$work/window.png" -crop 8x8+0+0 +repage -format '%[fx:int(255*minima.r)] %[fx:int(255*maxima.g)]' info:)" = "255 0" ] &&
        { painted=yes; break; }
    sleep 0.1
done
[ -n "$painted" ] || fail "the window was never painted"
# The menu logo sits at (10, 66) in window units; drawn from logo@2x.png it matches that file pixel for pixel.
convert "$work/window.png" -crop 610x166+20+132 +repage "$work/logo.png"
differing=$(compare -metric AE -fuzz 3% "$work/logo.png" "$TARVELOX_ASSETS/pictures/logo@2x.png" null: 2>&1) || true
[[ "$differing" =~ ^[0-9]+$ ]] || fail "could not compare the logo: $differing"
# One in a hundred pixels may differ; the 1x picture blown up differs in about a fifth.
[ "$differing" -le 1000 ] || fail "the logo is not the sharp @2x picture ($differing pixels differ)"
echo "window $geometry, logo from the @2x picture ($differing pixels differ)"

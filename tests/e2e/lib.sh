# Driving the real game in an X server: starting it, finding and shooting its window, keys and
# clicks. The servers, the cleanup and the end of the game are tests/lib/window.sh's.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../lib/window.sh"

# Runs a check again and again until it passes, for at most that many seconds:
# within SECONDS CHECK [ARGS...]
within() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# The visible main window of the game, waiting for it to be mapped.
game_window() {
    { timeout 30 xdotool search --sync --onlyvisible --name '^Tarvelox$' 2>/dev/null || true; } | head -n1
}

# Starts the game in the given directory and waits for its window's first paint.
start_game() {
    local binary=$1 dir=$2
    (cd "$dir" && exec "$binary") >"$work/game.log" 2>&1 &
    game=$!
    pids+=($game)
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvelox$' | head -n1) || fail "no window"
    within 20 framed || fail "the window was never painted"
}

# The window shows its red frame: it has been painted.
framed() {
    local r g b
    shot framed 2>/dev/null || return 1
    read -r r g b < <(mean framed 2 2 4 4)
    [ "${r:-0}" -gt 240 ] && [ "${g:-255}" -lt 20 ]
}

# Screenshot of the window's client area. Of a window that is gone import
# would wait for a window to be picked by hand: that is a failure too.
shot() {
    xdotool getwindowname "$window" >/dev/null 2>&1 || return 1
    # From the screen, as the player sees it: a window's own image leaves out whatever
    # box stands over it, or not, as the X server likes.
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || return 1
    local x y w h
    x=$(sed -n 's/^X=//p' <<<"$geometry")
    y=$(sed -n 's/^Y=//p' <<<"$geometry")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    timeout 10 import -window root -crop "${w}x${h}+${x}+${y}" +repage "$work/$1.png"
}

# Takes screenshots as NAME until the check passes, for at most that many seconds:
# shot_until NAME SECONDS CHECK [ARGS...]; the last one stays for the checks that follow.
shot_until() {
    local name=$1 limit=$2
    shift 2
    shot_then() { shot "$name" && "$@"; }
    within "$limit" shot_then "$@"
}

# The mean colour of a box of a screenshot as "r g b", 0..255.
mean() {
    convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage -resize 1x1\! -depth 8 txt:- \
        | sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# Pixels that differ between a box of one screenshot and one of another:
# differ SHOT X Y W H OTHER X2 Y2
differ() {
    convert "$work/$1.png" -crop "$4x$5+$2+$3" +repage "$work/a.png"
    convert "$work/$6.png" -crop "$4x$5+$7+$8" +repage "$work/b.png"
    compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true
}

# Visible windows with a title: a box that opens adds one.
windows() {
    xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l
}

# Whether two screenshots differ above the footer, whose tips rotate on their own.
changed() {
    [ "$(differ "$1" 0 0 498 370 "$2" 0 0)" != 0 ]
}

# Keys to the game window, which has the focus. Not with --window: xdotool then sends each
# event through XTEST while the window has the focus and as a sent event once it has not, so
# the release of a key that opens a box never reaches the X server, and the key repeats.
keys() { xdotool key --delay 40 "$@"; }

# Clicks at a point of the window's client area and goes on at once; the caller
# polls for what it expects.
press() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

# Clicks at a point of the window's client area, then waits up to 5 s until
# the window has changed and settled, a box has opened over it, or it is gone.
click() {
    local before moved= end=$((SECONDS + 5))
    shot clicked
    before=$(windows)
    press "$1" "$2"
    cp "$work/clicked.png" "$work/click-last.png"
    while [ "$SECONDS" -lt "$end" ]; do
        sleep 0.1
        shot click-now 2>/dev/null || return 0
        [ "$(windows)" -eq "$before" ] || return 0
        if [ -z "$moved" ]; then
            changed clicked click-now && moved=1
        elif ! changed click-last click-now; then
            return 0
        fi
        cp "$work/click-now.png" "$work/click-last.png"
    done
}

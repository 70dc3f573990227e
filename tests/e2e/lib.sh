# Shared helpers of the end-to-end tests: a private X server and session bus, and the window.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/sessionbus.sh"

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ -n "${E2E_KEEP:-}" ]; then cp "$work"/*.png "$E2E_KEEP"/ 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

start_xvfb() {
    exec 3<> "$work/display"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    local n=0
    while [ ! -s "$work/display" ]; do
        sleep 0.1
        n=$((n + 1))
        [ $n -lt 100 ] || fail "Xvfb did not start"
    done
    export DISPLAY=":$(head -n1 "$work/display")"
    start_session_bus "$work/bus"
    pids+=($bus_pid)
}

# Starts the game in the given directory and waits for its window.
start_game() {
    local binary=$1 dir=$2
    (cd "$dir" && exec "$binary") >"$work/game.log" 2>&1 &
    game=$!
    pids+=($game)
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tarvelox$' | head -n1) || fail "no window"
    sleep 0.5
}

# Screenshot of the window's client area.
shot() {
    import -window "$window" "$work/$1.png"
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

# Clicks at a point of the window's client area.
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.5
}

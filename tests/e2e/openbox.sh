# Helpers of the tests under openbox, on top of lib.sh's: the window manager, its frames,
# the focus, and another program's window. Sourced after faults/lib.sh; $wmclient names the client.

# Openbox's own files go to the test's home; its configuration is the system's.
start_openbox() {
    HOME=$HOME XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    local n=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        n=$((n + 1))
        [ $n -lt 100 ] || { cat "$work/openbox.log" >&2; fail "openbox did not start"; }
        sleep 0.1
    done
}

# The frame openbox put around a client window: "X Y WIDTH HEIGHT" of the frame, then the client's X Y.
frame() {
    local parent
    parent=$(xwininfo -tree -id "$1" | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    xwininfo -id "$parent" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {printf "%d %d %d %d ", x, y, w, h}'
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}

# Screenshot of the window's client area, as lib.sh's, but placed by xwininfo: under a reparenting
# window manager xdotool counts the frame's offset twice.
shot() {
    local geometry
    geometry=$(xwininfo -id "$window" 2>/dev/null) || return 1
    local x y
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$geometry")
    timeout 10 import -window root -crop "498x404+$x+$y" +repage "$work/$1.png"
}

# Waits up to 5 s for the window manager to give that window the focus.
wait_active() {
    local n=0
    until xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$1")\$"; do
        n=$((n + 1))
        [ $n -lt 50 ] || fail "window $1 did not get the focus"
        sleep 0.1
    done
}

# Maps another program's window and gives it the focus, as a player clicking a chat would; its id lands in $other.
look_away() {
    "$wmclient" window "Jiné okno" >"$work/other.id" &
    pids+=($!)
    within 5 test -s "$work/other.id" || fail "no other window"
    other=$(cat "$work/other.id")
    # Once the window manager has taken the window on, it hands it the focus when asked.
    within 5 managed "$other" || fail "the window manager did not take on the other window"
    within 5 activated "$other" || fail "the other window did not get the focus"
}
managed() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }
# Asks for the focus for a window, and tells whether it has it half a second later.
activated() {
    xdotool windowactivate "$1" 2>/dev/null || true
    sleep 0.5
    xprop -root _NET_ACTIVE_WINDOW | grep -qi "$(printf '0x%x' "$1")\$"
}

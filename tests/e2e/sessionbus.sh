# A session bus of the test's own, as every desktop session has one. Without
# it Qt's D-Bus autolaunches a bus where dbus-launch is installed, which writes
# under the home and outlives the game.
#   start_session_bus DIR   starts it with its socket in DIR; its pid lands in $bus_pid
start_session_bus() {
    local dir=$1 n=0
    mkdir -p -m 700 "$dir"
    dbus-daemon --nofork --nopidfile --config-file="$(dirname "${BASH_SOURCE[0]}")/session.conf" \
        --address="unix:path=$dir/socket" --print-address=4 4>"$dir/address" 2>"$dir/bus.log" &
    bus_pid=$!
    until [ -s "$dir/address" ]; do
        kill -0 "$bus_pid" 2>/dev/null || { cat "$dir/bus.log" >&2; fail "the session bus did not start"; }
        n=$((n + 1))
        [ $n -lt 100 ] || fail "the session bus did not start"
        sleep 0.1
    done
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/address")
    export DBUS_SESSION_BUS_ADDRESS
}

#!/usr/bin/env bash
# The sound server is killed and a new one starts: the music plays on the new one, when a
# tune is saved in the settings or of itself, and the mixer shows it as the game's.
#   soundserverrestarts.sh BINARY ASSETS save|wait
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2
how=$3

start_x_session
start_game_with_music "$binary" "$assets"
kill -9 "$pulse"
wait "$pulse" 2>/dev/null || true
sleep 0.5
rm -f "$pulse_socket"
start_pulse
[ "$(streams)" -eq 0 ] || fail "a new server with a stream already"

case $how in
save)
    # A tune saved in the settings opens a stream at once, not only when the game next looks.
    open_settings
    save_settings
    n=0
    until [ "$(streams)" -eq 1 ]; do
        sleep 0.1
        n=$((n + 1))
        [ $n -lt 15 ] || fail "no stream on the new server 1.5 s after the tune was saved"
    done
    ;;
wait) wait_streams 1 ;;
*) fail "unknown case $how" ;;
esac
pactl -s "unix:$pulse_socket" list sink-inputs >"$work/sink-inputs"
grep -qF 'application.name = "Tarvelox"' "$work/sink-inputs" || { cat "$work/sink-inputs" >&2; fail "the stream is not the game's"; }
quit_game
ends_cleanly "Konec"
wait_streams 0
echo "the music came back on the new server ($how)"

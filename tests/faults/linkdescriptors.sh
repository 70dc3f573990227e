#!/usr/bin/env bash
# A click on a link while the music plays: the desktop's opener, and so the browser or
# mail program it starts, gets standard input, output and error and no other descriptor
# of the game. linkdescriptors.sh BINARY ASSETS
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2

# The desktop's opener, found on PATH: this one only waits, for its descriptors to be read.
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<'OPENER'
#!/bin/sh
echo "$1" >>"$OPENER_LOG.urls"
echo $$ >"$OPENER_LOG.pid"
exec sleep 30
OPENER
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH OPENER_LOG=$work/opener

# Gone, or a zombie whoever adopted it has still to reap.
gone() {
    local state=
    read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" || return 0
    [ "$state" = Z ]
}

start_x_session
start_game_with_music "$binary" "$assets"
# The game's descriptors, among them the sound library's shared memory, that the opener must not get.
game_fds=$(find "/proc/$game/fd" -mindepth 1 -printf '%l\n' | sort | tr '\n' ' ')
echo "the game's descriptors: $game_fds"
[[ "$game_fds" == *memfd:pulseaudio* ]] || fail "the sound library's shared memory is not open: nothing to keep back"

click 410 194 # "Informace"
for link in "48 288 web" "56 272 mail"; do
    read -r x y what <<<"$link"
    rm -f "$work/opener.pid"
    # Just inside the link's top left corner.
    press $((x + 4)) $((y + 4))
    within 10 test -s "$work/opener.pid" || fail "no opener started for the $what link"
    opener=$(cat "$work/opener.pid")
    before=("${pids[@]}")
    pids+=($opener)
    within 10 grep -qx sleep "/proc/$opener/comm" || fail "the opener never ran"
    fds=$(find "/proc/$opener/fd" -mindepth 1 -printf '%f %l\n' | sort -n)
    others=$(awk '$1 > 2' <<<"$fds")
    [ -z "$others" ] || fail "the opener of the $what link inherited: $others"
    echo "the opener of the $what link has only: $(cut -d' ' -f1 <<<"$fds" | tr '\n' ' ')"
    kill "$opener"
    within 5 gone "$opener" || fail "the opener did not end"
    pids=("${before[@]}")
done
grep -q '^mailto:' "$work/opener.urls" || fail "the mail link opened $(cat "$work/opener.urls")"

kill -TERM "$game"
ends_cleanly "SIGTERM"

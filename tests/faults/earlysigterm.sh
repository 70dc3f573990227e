#!/usr/bin/env bash
# SIGTERM while the game is still starting, from its first thread on, again and again at
# delays up to 30 ms: it must end each time with status 0 and print nothing.
# earlysigterm.sh BINARY
. "$(dirname "$0")/lib.sh"
binary=$1

start_x_session
mkdir "$work/game"
rounds=40
started=("${pids[@]}")
# Gone or a zombie, left for wait.
ended() {
    local state=
    read -r _ _ state _ 2>/dev/null <"/proc/$game/stat" || return 0
    [ "$state" = Z ]
}
for round in $(seq 0 $((rounds - 1))); do
    (cd "$work/game" && exec "$binary") >"$work/game.log" 2>&1 &
    game=$!
    pids=("${started[@]}" "$game")
    # Before main the loader runs, and there a signal ends any program: a second thread,
    # started by Qt, says main has begun.
    until tasks=(/proc/$game/task/*) && [ ${#tasks[@]} -gt 1 ]; do
        kill -0 "$game" 2>/dev/null || fail "round $round: the game ended on its own"
    done
    # Then 0 to 30 ms more, spun rather than slept: a sleep would take a millisecond to start.
    end=$(( ${EPOCHREALTIME/./} + round % 16 * 2000 ))
    while [ "${EPOCHREALTIME/./}" -lt "$end" ]; do :; done
    kill -TERM "$game"
    within 10 ended || fail "round $round: still running 10 s after SIGTERM"
    status=0
    wait "$game" || status=$?
    pids=("${started[@]}")
    [ "$status" -eq 0 ] || fail "round $round: exit status $status after SIGTERM $((round % 16 * 2)) ms after Qt's first thread"
    [ ! -s "$work/game.log" ] || fail "round $round: the game printed something"
done
echo "$rounds early SIGTERMs: each ended with status 0"

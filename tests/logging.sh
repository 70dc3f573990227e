#!/usr/bin/env bash
# The game prints nothing for players; Qt's own logging rules, from the
# environment or a qtlogging.ini, still get Qt's messages through for a developer.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs the game headless for a moment, ended by SIGTERM; its output lands in $work/out.
run() {
    local status=0
    (cd "$work" && env -u QT_LOGGING_RULES -u QT_LOGGING_CONF -u XDG_CONFIG_HOME HOME="$work/home" \
        QT_QPA_PLATFORM=offscreen "$@" timeout --preserve-status -s TERM 2 "$binary") >"$work/out" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
}

mkdir -p "$work/home"
run
[ ! -s "$work/out" ] || fail "printed without any logging rules: $(head -n3 "$work/out")"

run QT_LOGGING_RULES='qt.qpa.plugin.debug=true'
grep -q '^qt\.qpa\.plugin:' "$work/out" || fail "nothing printed with QT_LOGGING_RULES"

mkdir -p "$work/home/.config/QtProject"
printf '[Rules]\nqt.qpa.plugin.debug=true\n' >"$work/home/.config/QtProject/qtlogging.ini"
run
grep -q '^qt\.qpa\.plugin:' "$work/out" || fail "nothing printed with a qtlogging.ini"
echo "silent by default; Qt's logging rules are heard"

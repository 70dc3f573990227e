#!/usr/bin/env bash
# Builds the Debian package as a packager with umask 077 would, holds it against lintian,
# installs it, checks the installed program's hardening, starts the game as the menu does and
# from an empty folder, hears it play its tune each time, and removes the package again.
#   debpackage.sh CPACK CPACK_CONFIG BUILT_PROGRAM
set -euo pipefail
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in dpkg dpkg-deb dpkg-query; do
    command -v "$tool" >/dev/null || skip "$tool is not available"
done
cpack=$1
config=$2
built=$3
. "$(dirname "$0")/../../tests/e2e/lib.sh"
need xdotool xprop lintian readelf pulseaudio pactl

package_state() { dpkg-query -W -f='${db:Status-Status}' tarvelox 2>/dev/null || true; }
state=$(package_state)
case $state in
'' | not-installed) ;;
*) skip "a package named tarvelox is already on this system ($state); it is left alone" ;;
esac

# dpkg takes one caller at a time; wait a little for an apt run elsewhere to finish.
dpkg_waiting() {
    local status
    for _ in $(seq 15); do
        status=0
        dpkg "$@" >"$work/dpkg-try.out" 2>&1 || status=$?
        cat "$work/dpkg-try.out" >>"$work/dpkg.log"
        [ "$status" -eq 0 ] && return 0
        grep -q 'lock' "$work/dpkg-try.out" || return 1
        sleep 2
    done
    return 1
}

touched=
# The game and its servers are stopped first: the package goes while nothing of it runs.
remove_package() {
    stop_started
    if [ -n "$touched" ] && [ "$(package_state)" != not-installed ] && [ -n "$(package_state)" ]; then
        if ! dpkg_waiting --purge tarvelox; then
            echo "FAIL: could not remove the tarvelox package again; run: dpkg --purge tarvelox" >&2
            tail -n 20 "$work/dpkg.log" >&2
            window_cleanup
            exit 1
        fi
    fi
    window_cleanup
}
trap remove_package EXIT

# The umask must not reach the package: its folders are 0755 all the same.
(umask 077 && exec "$cpack" -G DEB --config "$config" -B "$work/pkg") >"$work/cpack.log" 2>&1 || fail "cpack failed"
debs=("$work"/pkg/tarvelox_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single tarvelox .deb"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libfluidsynth3 timgm6mb-soundfont fonts-liberation2 fonts-comic-neue qt6-qpa-plugins; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done
# The game runs without them: Qt's own dialogs then speak English, and Wayland sessions get XWayland.
[[ ", $depends," != *", qt6-translations-l10n"[\ ,]* ]] || fail "qt6-translations-l10n is a Depends: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = "qt6-wayland, qt6-translations-l10n, libsdl2-2.0-0" ] ||
    fail "Recommends is not qt6-wayland, qt6-translations-l10n, libsdl2-2.0-0: $(dpkg-deb -f "$deb" Recommends)"
# SDL2 is loaded at run time, so the binary names it nowhere, and the package does not depend on it.
[[ ", $depends," != *", libsdl2"* ]] || fail "SDL2 is a Depends: $depends"
modes=$(dpkg-deb -c "$deb" | awk '{ print $1 }' | sort -u | tr '\n' ' ')
[ "$modes" = "-rw-r--r-- -rwxr-xr-x drwxr-xr-x " ] || fail "the package has other modes than 0644, 0755 and folders 0755: $modes"

# Debian's checker, as a packager runs it: no error and no warning. The infos it may give are
# named in the README; the output is kept in the test's log.
lintian --pedantic --display-info --info "$deb" >"$work/lintian.out" 2>"$work/lintian.err" ||
    { cat "$work/lintian.out" "$work/lintian.err" >&2; fail "lintian failed"; }
grep -v '^N:' "$work/lintian.out" || true
if grep -q '^[EW]: ' "$work/lintian.out"; then
    cat "$work/lintian.out" >&2
    fail "lintian reports errors or warnings"
fi

# dpkg would overwrite files that are not from a package, and removing it would delete them.
while read -r file; do
    [ ! -e "$file" ] && [ ! -L "$file" ] || skip "$file already exists outside a package; it is left alone"
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }')

touched=yes
DEBIAN_FRONTEND=noninteractive dpkg_waiting -i "$deb" || fail "dpkg -i failed"
[ "$(package_state)" = installed ] || fail "the package is $(package_state) after dpkg -i"

packaged() { dpkg -S "$1" 2>/dev/null | grep -q '^tarvelox:'; }
program=/usr/games/tarvelox
tune=/usr/share/games/tarvelox/hudba.mid
packaged "$program" && [ -x "$program" ] || fail "$program is not the packaged program"
packaged "$tune" || fail "$tune is not packaged"
! dpkg -L tarvelox | grep -qx '/usr/bin/tarvelox' || fail "the package also has /usr/bin/tarvelox"

# Hardened as Debian's packages are, and stripped as they are.
# (Each listing is read whole before it is searched: under pipefail a grep -q that stops early
# could fail a check through readelf's broken pipe.)
readelf -hdlnSW --dyn-syms "$program" >"$work/readelf.out"
grep -q 'Type: *DYN' "$work/readelf.out" || fail "$program is not position independent"
grep -q 'FLAGS_1.*PIE' "$work/readelf.out" || fail "$program is not marked PIE"
grep -Eq '\(FLAGS\).*BIND_NOW|FLAGS_1.*NOW' "$work/readelf.out" || fail "$program is linked without -z now"
grep -q 'GNU_RELRO' "$work/readelf.out" || fail "$program is linked without RELRO"
grep -q '__stack_chk_fail' "$work/readelf.out" || fail "$program has no stack protector"
! grep -Eq '\] \.comment |\] \.note ' "$work/readelf.out" || fail "$program keeps .comment or .note"
build_id=$(sed -n 's/.*Build ID: *//p' "$work/readelf.out")
[ -n "$build_id" ] && [ "$build_id" = "$(readelf -n "$built" | sed -n 's/.*Build ID: *//p')" ] ||
    fail "$program is not $built, stripped"
# Fortifying replaces the C library's copies and reads by checked ones wherever the compiler
# can see the size of the buffer, which no call of this program lets it do (so it imports no
# __*_chk function, and lintian says hardening-no-fortify-functions): the unstripped build's
# debug information shows the fortified versions were compiled in.
readelf --debug-dump=line "$built" >"$work/lines.out" 2>/dev/null
grep -q 'string_fortified\.h' "$work/lines.out" || fail "$built was built without _FORTIFY_SOURCE"

desktop=$(dpkg -L tarvelox | grep '/share/applications/tarvelox\.desktop$') || fail "no desktop entry installed"
desktop-file-validate "$desktop" >"$work/validate.log" 2>&1 && ! [ -s "$work/validate.log" ] ||
    fail "the installed desktop entry is not valid"
entry_key() {
    awk -v key="$1" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$desktop"
}
exec_line=$(entry_key Exec)
# The game finds its tune from its own folder, so the entry names none to start in.
[ -z "$(entry_key Path)" ] || fail "the desktop entry has Path=$(entry_key Path)"
# The command is split into words and run directly, never through a shell.
[[ "$exec_line" != *[\"\'\\\`\$]* ]] || fail "Exec uses quoting this test does not parse: $exec_line"
read -r -a argv <<<"$exec_line"
words=()
for word in "${argv[@]}"; do
    [[ "$word" =~ ^%[a-zA-Z]$ ]] || words+=("$word")
done
[ ${#words[@]} -gt 0 ] || fail "the desktop entry has no Exec"
# A Debian desktop session's PATH (systemd's for user sessions) holds /usr/games.
session_path=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
menu_program=$(PATH=$session_path command -v "${words[0]}") || fail "${words[0]} is not on a session's PATH"
[ "$(readlink -f "$menu_program")" = "$program" ] || fail "the menu starts $menu_program, not $program"

# Whether the sound server plays a stream of that process.
playing() {
    pactl -s "unix:$pulse_socket" list sink-inputs 2>/dev/null | awk -v pid="$1" '
        /^Sink Input #/ { corked = "" }
        /Corked: no/ { corked = "no" }
        /application\.process\.id = / && $3 == "\"" pid "\"" && corked == "no" { found = 1 }
        END { exit !found }'
}

# play FOLDER PROGRAM [ARGS...]: starts the game there, waits for its window and its tune, and
# ends it with "Konec" as a player would.
play() {
    local dir=$1
    shift
    [ ! -e "$dir/hudba.mid" ] || fail "the starting folder must not hold the tune"
    (cd "$dir" && exec env -i HOME="$work/home" PATH="$session_path" DISPLAY="$DISPLAY" \
        DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" XDG_RUNTIME_DIR="$work/runtime" \
        PULSE_SERVER="unix:$pulse_socket" QT_QPA_PLATFORM=xcb "$@") >"$work/game.log" 2>&1 &
    game=$!
    pids+=($game)
    local wid
    wid=$(game_window)
    [ -n "$wid" ] || fail "no Tarvelox window appeared, started in $dir"
    xprop -id "$wid" WM_CLASS | grep -q '"tarvelox", "tarvelox"' || fail "WM_CLASS does not match tarvelox.desktop: $(xprop -id "$wid" WM_CLASS)"
    xprop -id "$wid" _NET_WM_ICON | grep -q 'Icon (' || fail "the window has no icon"
    local n=0
    until playing "$game"; do
        n=$((n + 1))
        [ $n -lt 200 ] || fail "started in $dir, the game plays no tune"
        sleep 0.1
    done
    xdotool mousemove --window "$wid" 410 234 click 1
    for _ in $(seq 100); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game" 2>/dev/null && fail "the game did not end after Konec"
    local status=0
    wait "$game" || status=$?
    forget "$game"
    [ "$status" -eq 0 ] || fail "the game ended with status $status"
    echo "started in $dir: window, icon and tune"
}

start_x_session 1024x768x24
start_pulse
mkdir -m 700 "$work/home" "$work/runtime" "$work/empty"
# As the menu starts it: with no Path= a launcher starts it in the home folder.
play "$work/home" "$menu_program" "${words[@]:1}"
play "$work/empty" "$program"

cd /
DEBIAN_FRONTEND=noninteractive dpkg_waiting --purge tarvelox || fail "dpkg --purge failed"
[ "$(package_state)" = not-installed ] || [ -z "$(package_state)" ] || fail "the package is still $(package_state)"
[ ! -e "$desktop" ] && [ ! -e "$program" ] && [ ! -e "$tune" ] || fail "files remain after removal"
touched=
echo "installed $(basename "$deb"), lintian clean, hardened, played from the menu's folder and an empty one, removed"

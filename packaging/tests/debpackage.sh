#!/usr/bin/env bash
# Builds the Debian package, installs it, starts the game as the menu would and removes the package again.
#   debpackage.sh CPACK CPACK_CONFIG
set -euo pipefail
skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in dpkg dpkg-deb dpkg-query; do
    command -v "$tool" >/dev/null || skip "$tool is not available"
done
cpack=$1
config=$2
. "$(dirname "$0")/lib.sh"
need xdotool xprop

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
remove_package() {
    stop_pid "$game_pid"
    if [ -n "$touched" ] && [ "$(package_state)" != not-installed ] && [ -n "$(package_state)" ]; then
        if ! dpkg_waiting --purge tarvelox; then
            echo "FAIL: could not remove the tarvelox package again; run: dpkg --purge tarvelox" >&2
            tail -n 20 "$work/dpkg.log" >&2
            cleanup_e2e
            exit 1
        fi
    fi
    cleanup_e2e
}
trap remove_package EXIT

"$cpack" -G DEB --config "$config" -B "$work/pkg" >"$work/cpack.log" 2>&1 || fail "cpack failed"
debs=("$work"/pkg/tarvelox_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single tarvelox .deb"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libfluidsynth3 timgm6mb-soundfont fonts-liberation2 fonts-comic-neue qt6-qpa-plugins qt6-translations-l10n; do
    [[ ", $depends," == *", $dep"[\ ,]* ]] || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland ] || fail "Recommends is not qt6-wayland"

# dpkg would overwrite files that are not from a package, and removing it would delete them.
while read -r file; do
    [ ! -e "$file" ] && [ ! -L "$file" ] || skip "$file already exists outside a package; it is left alone"
done < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($6, 2) }')

touched=yes
DEBIAN_FRONTEND=noninteractive dpkg_waiting -i "$deb" || fail "dpkg -i failed"
[ "$(package_state)" = installed ] || fail "the package is $(package_state) after dpkg -i"

desktop=$(dpkg -L tarvelox | grep '/share/applications/tarvelox\.desktop$') || fail "no desktop entry installed"
# The installed entry is written at install time, apart from the copy the build validates.
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" >"$work/validate.log" 2>&1 && ! [ -s "$work/validate.log" ] ||
        fail "the installed desktop entry is not valid"
fi
entry_key() {
    awk -v key="$1" '
        /^\[/ { group = $0; next }
        group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$desktop"
}
exec_line=$(entry_key Exec)
data_dir=$(entry_key Path)
# The command is split into words and run directly, never through a shell.
[[ "$exec_line" != *[\"\'\\\`\$]* ]] || fail "Exec uses quoting this test does not parse: $exec_line"
read -r -a argv <<<"$exec_line"
words=()
for word in "${argv[@]}"; do
    [[ "$word" =~ ^%[a-zA-Z]$ ]] || words+=("$word")
done
[ ${#words[@]} -gt 0 ] || fail "the desktop entry has no Exec"
program=$(command -v "${words[0]}") || fail "${words[0]} is not on PATH"
dpkg -S "$(readlink -f "$program")" 2>/dev/null | grep -q '^tarvelox:' || fail "$program is not the packaged binary"
[[ "$data_dir" == /* ]] && [ -d "$data_dir" ] || fail "Path=$data_dir is not an installed folder"
dpkg -S "$data_dir/hudba.mid" 2>/dev/null | grep -q '^tarvelox:' || fail "Path=$data_dir holds no packaged hudba.mid"

start_xvfb 1024x768x24
cd "$work"
[ ! -e hudba.mid ] || fail "the starting folder must not hold the tune"
(cd "$data_dir" && exec env QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work" "$program" "${words[@]:1}") >"$work/game.log" 2>&1 &
game_pid=$!

wid=$(game_window)
[ -n "$wid" ] || fail "no Tarvelox window appeared"
[ "$(readlink "/proc/$game_pid/cwd")" = "$data_dir" ] || fail "the game does not run in $data_dir"
xprop -id "$wid" WM_CLASS | grep -q '"tarvelox", "tarvelox"' || fail "WM_CLASS does not match tarvelox.desktop: $(xprop -id "$wid" WM_CLASS)"
xprop -id "$wid" _NET_WM_ICON | grep -q 'Icon (' || fail "the window has no icon"

tune="not opened yet, but found in Path"
for _ in $(seq 20); do
    if find "/proc/$game_pid/fd" -lname "$data_dir/hudba.mid" 2>/dev/null | grep -q .; then
        tune="open"
        break
    fi
    sleep 0.1
done

# Konec in the menu column ends the game the way a player would.
xdotool mousemove --window "$wid" 410 234 click 1
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after Konec"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"

cd /
DEBIAN_FRONTEND=noninteractive dpkg_waiting --purge tarvelox || fail "dpkg --purge failed"
[ "$(package_state)" = not-installed ] || [ -z "$(package_state)" ] || fail "the package is still $(package_state)"
[ ! -e "$desktop" ] && [ ! -e "$data_dir/hudba.mid" ] || fail "files remain after removal"
touched=
echo "installed $(basename "$deb"), started from $desktop (tune $tune), closed and removed"

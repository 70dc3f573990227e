#!/usr/bin/env bash
# A tune chosen in the desktop's own file dialog, GTK's, in an empty home: the dialog keeps
# its state there (the recently used files, its settings), the game itself writes nothing,
# and GLib's warnings (no accessibility bus, no dconf service here) are dropped as Qt's are.
# desktopdialog.sh BINARY ASSETS
. "$(dirname "$0")/lib.sh"
binary=$1
assets=$2

export QT_QPA_PLATFORMTHEME=gtk3
start_x_session
mkdir -p "$work/game" "$work/tunes" "$work/tmp"
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run TMPDIR=$work/tmp
cp "$assets/hudba.mid" "$work/tunes/jina.mid"
start_game "$binary" "$work/game"

open_settings
click 306 230 # the music file dialog
wait_window "Otevřít"
# GTK's dialog, not Qt's: its location bar takes a typed path.
xdotool key --delay 100 ctrl+l
xdotool type --delay 20 "$work/tunes/jina.mid"
sleep 0.3
xdotool key Return
for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^Otevřít\$" >/dev/null || break
    sleep 0.1
done
! xdotool search --onlyvisible --name "^Otevřít\$" >/dev/null || fail "the dialog is still open"
save_settings
quit_game
ends_cleanly "Konec"

recent=$HOME/.local/share/recently-used.xbel
grep -q "tunes/jina.mid" "$recent" 2>/dev/null || fail "the dialog kept no record of the chosen tune: was it GTK's?"
# The dialog's own state, and nothing else: GTK's recently used files and its settings
# folder, dconf's copy of the settings.
left=$(find "$HOME" -mindepth 1 ! -path "$HOME/.local" ! -path "$HOME/.local/share" ! -path "$recent" \
    ! -path "$HOME/.config" ! -path "$HOME/.config/gtk-3.0" ! -path "$HOME/.config/gtk-3.0/*" \
    ! -path "$HOME/.cache" ! -path "$HOME/.cache/dconf" ! -path "$HOME/.cache/dconf/user")
[ -z "$left" ] || fail "files in the home beside the dialog's: $left"
left=$(find "$work/game" "$TMPDIR" -mindepth 1)
[ -z "$left" ] || fail "files left behind: $left"
# Only the sound library's own socket folder, empty, may appear in the session's runtime folder.
left=$(find "$XDG_RUNTIME_DIR" -mindepth 1 ! -path "$XDG_RUNTIME_DIR/pulse" ! -path "$XDG_RUNTIME_DIR/dconf" ! -path "$XDG_RUNTIME_DIR/dconf/*")
[ -z "$left" ] || fail "files left in the runtime folder: $left"
echo "only the dialog's own state: $(cd "$HOME" && find . -type f | sort | tr '\n' ' ')"

#!/usr/bin/env bash
# Records what real terminal emulators send for each key, into the table
# that tests/posix/terminal_keys_test.cpp replays: every terminal below that is
# installed runs tests/posix/record_terminal_keys.cpp on a private Xvfb display,
# once as it starts and once with the modes the programs ask of it, and
# xdotool types the keys into its window; foot runs under a private sway
# (tests/posix/wayland_session.sh), whose virtual keyboard types them. Not
# run by CI.
#
# Usage: tests/posix/record_terminal_keys.sh [TABLE] [TERMINAL...]
# TABLE defaults to tests/posix/terminal_keys.txt. Notes in its last column are
# kept for every row whose bytes have not changed. Needs xvfb, xdotool,
# xfonts-base (the fonts of zutty, Eterm and pterm) and
# the terminals (Debian: xterm rxvt-unicode stterm kitty alacritty
# lxterminal konsole mlterm tmux screen zutty qterminal eterm putty foot
# sway libwayland-dev libxkbcommon-dev xfce4-terminal mate-terminal sakura
# terminator tilix gnome-terminal cool-retro-term termit).
set -euo pipefail
cd "$(dirname "$0")/../.."
table=${1:-tests/posix/terminal_keys.txt}
shift || true
only=("$@")

work=$(mktemp -d)
xvfb_pid=
# shellcheck source=tests/posix/wayland_session.sh
source tests/posix/wayland_session.sh
cleanup() {
  wayland_stop
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
g++ -std=c++20 -O1 -I. -o "$work/recorder" tests/posix/record_terminal_keys.cpp \
  console/posix/key_decoder.cpp console/posix/key_sequences.cpp console/posix/terminals.cpp console/posix/sequence_reader.cpp \
  console/posix/terminal_talk.cpp \
  console/pc_keyboard.cpp console/code_page_437.cpp
# The X keysym of each key name, from the tests' table of key names.
declare -A keysyms
while IFS=$'\t' read -r name keysym; do keysyms[$name]=$keysym; done < <("$work/recorder" --keysyms)

# The display: a free one, kept between clients so that each terminal finds
# the same keyboard.
exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
# Terminals of one desktop session find each other through D-Bus; each run
# gets none, so none hands its window to another.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# lxterminal's F10 opens its menu, which then takes every key.
mkdir -p "$XDG_CONFIG_HOME/lxterminal"
printf '[general]\ndisablef10=true\ndisablealt=true\n' >"$XDG_CONFIG_HOME/lxterminal/lxterminal.conf"
# mlterm's Shift+F1..F4 and Ctrl+F1, F2 split its window and open new ones,
# each running another recorder.
mkdir -p "$HOME/.mlterm"
printf '%s=UNUSED\n' Shift+F1 Shift+F2 Shift+F3 Shift+F4 Control+F1 Control+F2 >"$HOME/.mlterm/key"
# xfce4-terminal's F1 opens its help, and F10 and Alt with a letter its
# menus, each of which then takes every key.
mkdir -p "$XDG_CONFIG_HOME/xfce4/terminal"
printf '(gtk_accel_path "<Actions>/terminal-window/contents" "")\n' >"$XDG_CONFIG_HOME/xfce4/terminal/accels.scm"
printf '[Configuration]\nShortcutsNoMenukey=TRUE\nShortcutsNoMnemonics=TRUE\n' >"$XDG_CONFIG_HOME/xfce4/terminal/terminalrc"
# The F10 of mate-terminal and gnome-terminal opens its menu and tilix's F12
# its side bar, each of which then takes every key; their settings come from
# a file here (GSETTINGS_BACKEND=keyfile).
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf '%s\n' '[org/mate/terminal/global]' use-menu-accelerators=false use-mnemonics=false \
  '[org/gnome/terminal/legacy]' menu-accelerator-enabled=false mnemonics-enabled=false \
  '[com/gexperts/Tilix/keybindings]' "win-view-sidebar='disabled'" \
  >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
# termit's Ctrl+T opens a tab, which then takes every key.
mkdir -p "$XDG_CONFIG_HOME/termit"
printf "bindKey('Ctrl-t', nil)\n" >"$XDG_CONFIG_HOME/termit/rc.lua"
# terminator's Shift+F10 opens its menu, which then takes every key: GTK
# binds it to its widgets' menus, and here to nothing.
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '@binding-set no_menu { unbind "<Shift>F10"; }\n* { -gtk-key-bindings: no_menu; }\n' \
  >"$XDG_CONFIG_HOME/gtk-3.0/gtk.css"
export LANG=C.UTF-8 LC_ALL=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1

# Name, package's program, and how it runs a command (the command is
# appended; RUN stands for it where it must sit elsewhere), then the two
# fields that terminology's row uses (said below), and "wayland" in a sixth
# for a terminal of the Wayland desktop.
terminals=(
  "xterm|xterm|xterm -e RUN"
  "xterm, metaSendsEscape|xterm|xterm -xrm XTerm*metaSendsEscape:true -e RUN"
  "rxvt-unicode|urxvt|urxvt -pe -searchable-scrollback -e RUN"
  "st|stterm|stterm -e RUN"
  "kitty|kitty|kitty --config NONE RUN"
  "alacritty|alacritty|alacritty -e RUN"
  "lxterminal (VTE)|lxterminal|lxterminal --no-remote -e RUN"
  "konsole|konsole|konsole --nofork -e RUN"
  "mlterm|mlterm|mlterm -e RUN"
  "tmux in xterm|tmux|xterm -e tmux -L teskaro-record -f /dev/null new-session RUN"
  "screen in xterm|screen|xterm -e screen -c /dev/null RUN"
  "zutty|zutty|zutty -e RUN"
  "qterminal|qterminal|qterminal -e RUN"
  "Eterm|Eterm|Eterm -e RUN"
  "terminology|terminology|terminology -e RUN|293 220|Alt+Home=Escape"
  "pterm (PuTTY)|pterm|pterm -e RUN"
  "foot|foot|foot RUN|||wayland"
  "foot, TERM=xterm-256color|foot|foot --term=xterm-256color RUN|||wayland"
  "xfce4-terminal (VTE)|xfce4-terminal|xfce4-terminal --disable-server -x RUN"
  "mate-terminal (VTE)|mate-terminal|env GSETTINGS_BACKEND=keyfile mate-terminal --disable-factory -x RUN"
  "sakura (VTE)|sakura|sakura -x RUN"
  "terminator (VTE)|terminator|terminator -u -x RUN"
  "tilix (VTE)|tilix|env GSETTINGS_BACKEND=keyfile tilix -e RUN"
  "gnome-terminal (VTE)|gnome-terminal|env GSETTINGS_BACKEND=keyfile dbus-run-session -- gnome-terminal --wait -- RUN"
  "cool-retro-term|cool-retro-term|cool-retro-term -e RUN"
  "termit (VTE)|termit|termit -e RUN"
)
# terminology draws only under a window manager, and on its first start
# shows a dialog that a click at the last field's spot closes. Its Alt+Home
# opens its own command box, which takes every key after it until Escape
# closes it: the last field names such a key and the key that closes what it
# opened.
printf 'RandomPlacement\nUsePPosition "on"\n' >"$work/twmrc"

# Key name, then what xdotool types for it. Names: [Shift+][Ctrl+][Alt+]KEY.
keys() {
  local m k
  for m in "" Shift+ Ctrl+ Alt+; do
    for k in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Home End PageUp PageDown Insert Delete \
      Up Down Left Right Escape Tab Backspace Enter; do
      echo "$m$k"
    done
  done
  for k in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4 5 6 7 8 9; do
    echo "Alt+$k"
  done
  for k in A B C D E F G H I J K L M N O P Q R S T U V W X Y Z; do echo "Ctrl+$k"; done
  echo Ctrl+Space
  echo Ctrl+2
  echo é
  echo €
  echo 中
}
# The keypad, typed once with Num Lock off and once with it on.
keypad() {
  local k
  for k in KP_0 KP_1 KP_2 KP_3 KP_4 KP_5 KP_6 KP_7 KP_8 KP_9 KP_Dot KP_Slash KP_Star KP_Minus \
    KP_Plus KP_Enter Ctrl+KP_Enter Alt+KP_Enter Ctrl+KP_1; do
    echo "$k"
  done
}
# With Num Lock on, some keys again: kitty reports the lock with each key.
with_num_lock() {
  keypad
  for k in Ctrl+A Ctrl+C Alt+A Escape Enter Ctrl+Enter Up Ctrl+Up F1 Ctrl+F1; do echo "$k"; done
}

keysym() {
  local name=$1 mods="" key
  while [[ $name == *+?* ]]; do
    case ${name%%+*} in
      Shift) mods+="shift+" ;;
      Ctrl) mods+="ctrl+" ;;
      Alt) mods+="alt+" ;;
    esac
    name=${name#*+}
  done
  key=${keysyms[$name]:-$name}
  echo "$mods$key"
}

# Xvfb and the Wayland keyboard start with Num Lock off, only this script
# presses it, and each recording ends with it off.
num_lock=off
set_num_lock() {
  [ "$1" = "$num_lock" ] && return 0
  typed "$wayland" key Num_Lock
  num_lock=$1
}

# The marker after each key: a plain ` in every terminal and every mode.
markers() { tr -cd '`' <"$work/out" | wc -c; }

# Types one key and waits for the marker behind it; false when it never came.
type_key() {
  local name=$1 count=$2
  case $name in
    "") ;;
    é | € | 中) typed "$wayland" type "$name" ;;
    *) typed "$wayland" key "$(keysym "$name")" ;;
  esac
  if [ -n "$opens" ] && [ "$name" = "${opens%%=*}" ]; then
    typed "$wayland" key "$(keysym "${opens#*=}")"
  fi
  typed "$wayland" key grave
  for _ in $(seq 100); do
    [ "$(markers)" -ge "$count" ] && return 0
    sleep 0.01
  done
  return 1
}

record() {
  # opens and wayland are seen by type_key too.
  local name=$1 command=$2 modes=$3 label=$4 click=${5:-} opens=${6:-} wayland=${7:-} wm_pid=
  rm -f "$work/out" "$work/out.term"
  if [ -n "$click" ]; then
    twm -f "$work/twmrc" >"$work/wm.log" 2>&1 &
    wm_pid=$!
  fi
  printf '#!/bin/sh\nexec %q %q %s\n' "$work/recorder" "$work/out" "$modes" >"$work/run.sh"
  chmod +x "$work/run.sh"
  local client=()
  [ -z "$wayland" ] || client=(env "WAYLAND_DISPLAY=$wayland_display")
  # shellcheck disable=SC2086
  setsid "${client[@]}" ${command//RUN/$work/run.sh} >"$work/terminal.log" 2>&1 &
  local pid=$!
  for _ in $(seq 300); do [ -s "$work/out.term" ] && break; sleep 0.05; done
  if [ ! -s "$work/out.term" ]; then
    echo "record: $name did not start" >&2
    tail -n 3 "$work/terminal.log" >&2
    kill -- -"$pid" 2>/dev/null || true
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
    return 1
  fi
  local term erase answer window
  IFS=$'\t' read -r term erase answer <"$work/out.term"
  if [ -n "$click" ]; then
    # shellcheck disable=SC2086 # the click is two numbers
    xdotool mousemove $click click 1
    sleep 1
  fi
  # The modes asked, by what the terminal answered: "asked 41;379".
  [ "$label" != asked ] || label="asked${answer:+ $answer}"
  # The first marker shows that the window has the keyboard; sway gives it
  # to the only window.
  [ -n "$wayland" ] || window=$(xdotool search --onlyvisible --name . | tail -n 1)
  for _ in 1 2 3 4 5; do
    if [ -z "$wayland" ]; then
      xdotool windowfocus "$window" 2>/dev/null || true
      xdotool mousemove --window "$window" 40 40
    fi
    type_key "" 1 && break
    [ -n "$wayland" ] || window=$(xdotool search --onlyvisible --name . | tail -n 1)
  done
  # marks: the markers come so far; chunk: the one that ends with a key's.
  local list=() lock=() chunk=() lock_chunks=() key marks=1
  set_num_lock off
  while read -r key; do list+=("$key"); lock+=(off); done < <(keys; keypad)
  while read -r key; do list+=("$key"); lock+=(on); done < <(with_num_lock)
  local i running=0
  for i in "${!list[@]}"; do
    if [ "${lock[$i]}" != "$num_lock" ]; then
      set_num_lock "${lock[$i]}"
      # Num Lock itself sends bytes in some application keypads (PuTTY's
      # ESC O P): a marker of its own keeps them out of the next key's row.
      if [ "$running" -lt 3 ] && type_key "" $((marks + 1)); then
        marks=$((marks + 1))
        lock_chunks+=($((marks - 1)))
      fi
    fi
    if [ "$running" -ge 3 ] || ! type_key "${list[$i]}" $((marks + 1)); then
      # A key the terminal kept, marker and all; after three in a row it
      # takes no more keys at all.
      [ "$running" -ge 3 ] || echo "record: $name: no marker after ${list[$i]}" >&2
      running=$((running + 1))
      list[i]="!${list[$i]}"
    else
      marks=$((marks + 1))
      chunk[i]=$((marks - 1))
      running=0
    fi
  done
  [ "$running" -lt 3 ] || echo "record: $name ($label) stopped taking keys" >&2
  set_num_lock off
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -n "$wm_pid" ]; then
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  fi
  # One chunk between markers per key, written as hex.
  local hexes
  mapfile -t hexes < <(od -An -v -tx1 "$work/out" |
    awk '{ for (i = 1; i <= NF; ++i) if ($i == "60") { print chunk; chunk = "" }
           else chunk = chunk == "" ? $i : chunk " " $i }')
  for i in "${lock_chunks[@]}"; do
    [ -z "${hexes[$i]:-}" ] || echo "record: $name ($label): Num Lock sent ${hexes[$i]}" >&2
  done
  for i in "${!list[@]}"; do
    [[ ${list[$i]} == !* ]] && continue
    local bytes=${hexes[${chunk[$i]}]:-}
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$term" "$erase" "$label" "${lock[$i]}" \
      "${list[$i]}" "${bytes:--}"
  done >>"$work/table"
}

: >"$work/table"
for entry in "${terminals[@]}"; do
  IFS='|' read -r name program command click opens wayland <<<"$entry"
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $program "* ]]; then continue; fi
  if ! command -v "$program" >/dev/null; then
    echo "record: $program is not installed; $name skipped" >&2
    continue
  fi
  if [ -n "$wayland" ] && [ -z "$wayland_display" ] && ! wayland_start "$work"; then
    echo "record: no Wayland desktop; $name skipped" >&2
    continue
  fi
  echo "record: $name" >&2
  record "$name" "$command" "" default "$click" "$opens" "$wayland" || continue
  record "$name" "$command" modes asked "$click" "$opens" "$wayland" || true
done

# The notes of the old table, where the row is still the same.
old=$work/old
if [ -f "$table" ]; then grep -v '^#' "$table" >"$old" || true; else : >"$old"; fi
{
  cat <<'HEADER'
# What real terminal emulators send for each key, recorded by
# tests/posix/record_terminal_keys.sh: xdotool typing into each terminal under Xvfb
# (foot: a virtual keyboard under sway).
# Columns, tab-separated: terminal, its TERM, its erase character in hex,
# "default" (as it starts) or "asked KIND;VERSION" (the modes the programs
# ask of a terminal that answered its secondary device attributes so;
# "asked" alone: it did not), Num Lock, key, the
# bytes in hex ("-": none, the terminal kept the key), and a note:
# "= KEY" where the bytes are those the terminal sends for another key, so
# they read as that key; "skip: why" where they cannot read as the key.
HEADER
  awk -F'\t' -v OFS='\t' 'FILENAME == ARGV[1] { if (NF >= 8) note[$1 FS $4 FS $5 FS $6 FS $7] = $8; next }
    { k = $1 FS $4 FS $5 FS $6 FS $7; if (k in note) print $0, note[k]; else print }' "$old" "$work/table"
} >"$work/new"
if [ ${#only[@]} -gt 0 ] && [ -s "$old" ]; then
  # Only some terminals re-recorded: the others keep their rows, and the new
  # rows take the place of the old ones.
  { grep '^#' "$work/new"; awk -F'\t' '
      FILENAME == ARGV[1] { if (!($1 in rows)) order[++count] = $1; rows[$1] = rows[$1] $0 "\n"; next }
      $1 in rows { if (!($1 in done)) printf "%s", rows[$1]; done[$1] = 1; next }
      { print }
      END { for (i = 1; i <= count; ++i) if (!(order[i] in done)) printf "%s", rows[order[i]] }' \
    <(grep -v '^#' "$work/new") "$old"; } >"$work/merged"
  mv "$work/merged" "$work/new"
fi
mv "$work/new" "$table"
echo "record: $(grep -vc '^#' "$table") rows in $table" >&2

#!/usr/bin/env bash
# Records tests/pc_bios_keys.txt: what DOSBox's BIOS gives for real keys.
# DOSBox runs in an X window on an Xvfb display of its own, with
# tests/dos/record.asm (RECORD.COM) reading the keys that xdotool types into
# that window. Each key is followed by Scroll Lock, which the recorder turns
# into a marker, so a key that gives no code shows as one.
#
#   tests/dos/record_bios_keys.sh [FIXTURE] [SCREENSHOT.png]
#
# Needs dosbox, nasm, xvfb, xdotool, and for the screenshot x11-apps (xwd)
# and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/../.."
fixture=${1:-tests/pc_bios_keys.txt}
screenshot=${2:-}

work=$(mktemp -d)
xvfb_pid=
dosbox_pid=
cleanup() {
  if [ -n "$dosbox_pid" ]; then kill "$dosbox_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

nasm -f bin -o "$work/RECORD.COM" tests/dos/record.asm

# DOSBox's own bindings, without its hotkeys: Ctrl+F9 would end DOSBox,
# Ctrl+F1 open its key mapper and Alt+Enter go full screen, and none of them
# would reach the BIOS. The numbers are SDL 1.2's key symbols.
keys=(esc 27 f1 282 f2 283 f3 284 f4 285 f5 286 f6 287 f7 288 f8 289 f9 290 f10 291 f11 292
  f12 293 grave 96 1 49 2 50 3 51 4 52 5 53 6 54 7 55 8 56 9 57 0 48 minus 45 equals 61
  bspace 8 tab 9 q 113 w 119 e 101 r 114 t 116 y 121 u 117 i 105 o 111 p 112 lbracket 91
  rbracket 93 enter 13 capslock 301 a 97 s 115 d 100 f 102 g 103 h 104 j 106 k 107 l 108
  semicolon 59 quote 39 backslash 92 lshift 304 lessthan 60 z 122 x 120 c 99 v 118 b 98
  n 110 m 109 comma 44 period 46 slash 47 rshift 303 lctrl 306 lalt 308 space 32 ralt 307
  rctrl 305 printscreen 316 scrolllock 302 pause 19 insert 277 home 278 pageup 280
  delete 127 end 279 pagedown 281 up 273 left 276 down 274 right 275 numlock 300
  kp_divide 267 kp_multiply 268 kp_minus 269 kp_7 263 kp_8 264 kp_9 265 kp_plus 270
  kp_4 260 kp_5 261 kp_6 262 kp_1 257 kp_2 258 kp_3 259 kp_enter 271 kp_0 256
  kp_period 266)
set -- "${keys[@]}"
while [ $# -gt 0 ]; do
  printf 'key_%s "key %s"\n' "$1" "$2"
  shift 2
done >"$work/mapper.map"

# The cases' settings, with DOSBox's own key bindings off and the window's
# keys as X gives them.
{
  cat tests/dos/dosbox.conf
  cat <<EOF
[sdl]
usescancodes=false
mapperfile=$work/mapper.map
[autoexec]
mount c "$work"
c:
RECORD.COM
exit
EOF
} >"$work/dosbox.conf"

# The keys, one a line: the key name as X has it, the modifier held, and
# for a character typed with Alt and the keypad, the keypad keys in order.
entries=()
add() { entries+=("$1 $2"); }
for mod in - shift ctrl alt; do
  for key in F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 \
    Insert Delete Home End Prior Next Up Down Left Right \
    Escape Tab BackSpace Return \
    a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9 \
    minus equal bracketleft bracketright semicolon apostrophe grave backslash \
    comma period slash space; do
    add "$key" "$mod"
  done
done
keypad="KP_Insert KP_End KP_Down KP_Next KP_Left KP_Begin KP_Right KP_Home KP_Up KP_Prior
  KP_Delete KP_Divide KP_Multiply KP_Subtract KP_Add KP_Enter"
for pass in 1 2; do
  for mod in - shift ctrl alt; do
    for key in $keypad; do add "$key" "$mod"; done
  done
  # Num Lock itself is a key too: the second pass has it the other way.
  if [ $pass = 1 ]; then add Num_Lock -; fi
done
# 130 and 224, typed as on a PC: Alt held, the digits on the keypad.
add KP_End,KP_Next,KP_Insert alt
add KP_Down,KP_Down,KP_Left alt

# Typed in two halves, with a screenshot between them when one is asked for.
first=()
second=()
for i in "${!entries[@]}"; do
  read -r key mod <<<"${entries[$i]}"
  if [[ $key == *,* ]]; then
    args=(keydown alt)
    IFS=, read -r -a digits <<<"$key"
    for digit in "${digits[@]}"; do args+=(key "$digit"); done
    args+=(keyup alt key Scroll_Lock)
  elif [ "$mod" = - ]; then
    args=(key --delay 40 "$key" Scroll_Lock)
  else
    args=(key --delay 40 "$mod+$key" Scroll_Lock)
  fi
  args+=(sleep 0.04)
  if [ "$i" -lt $((${#entries[@]} / 2)) ]; then first+=("${args[@]}"); else second+=("${args[@]}"); fi
done

Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "record_bios_keys: Xvfb gave no display" >&2; exit 1; }
DISPLAY=":$(cat "$work/display")"
export DISPLAY

HOME="$work" SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1 &
dosbox_pid=$!
for _ in $(seq 300); do
  [ -e "$work/BIOSKEYS.BIN" ] && break
  sleep 0.1
done
[ -e "$work/BIOSKEYS.BIN" ] || { echo "record_bios_keys: RECORD.COM did not start" >&2; exit 1; }
window=$(xdotool search --sync --name DOSBox | head -n 1)
xdotool windowfocus --sync "$window"
sleep 1

xdotool "${first[@]}"
if [ -n "$screenshot" ]; then xwd -root -silent | convert xwd:- "$screenshot"; fi
xdotool "${second[@]}" key Caps_Lock
for _ in $(seq 300); do
  kill -0 "$dosbox_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$dosbox_pid" 2>/dev/null; then
  echo "record_bios_keys: DOSBox did not end" >&2
  exit 1
fi
dosbox_pid=

# The recorded words, then each key's words up to its marker.
read -r -a words <<<"$(od -An -v -tx2 "$work/BIOSKEYS.BIN" | tr 'a-f' 'A-F' | tr '\n' ' ')"
{
  echo "# What the BIOS of $(dosbox --version 2>/dev/null | sed -n 's/^\(DOSBox version [^,]*\),.*/\1/p')"
  echo "# gave for keys typed into its window, recorded with tests/dos/record_bios_keys.sh."
  echo "# Each key's words as int 16h function 10h returns them: scan code, then"
  echo "# character (E0h for a grey key), or \"none\" when the BIOS gave no code."
  echo "# A row: the key as X names it (keypad keys held with Alt, for a"
  echo "# character code), the modifier held, Num Lock as the BIOS had it, the words."
  next=0
  for entry in "${entries[@]}"; do
    read -r key mod <<<"$entry"
    got=()
    while [ $next -lt ${#words[@]} ] && [[ ${words[$next]} != FF* ]]; do
      got+=("${words[$next]}")
      next=$((next + 1))
    done
    if [ $next -ge ${#words[@]} ]; then
      echo "record_bios_keys: the recording ends before $key ($mod)" >&2
      exit 1
    fi
    flags=$((16#${words[$next]:2:2}))
    next=$((next + 1))
    numlock=off
    if [ $((flags & 0x20)) -ne 0 ]; then numlock=on; fi
    [ ${#got[@]} -gt 0 ] || got=(none)
    printf '%-24s %-5s %-3s %s\n' "$key" "$mod" "$numlock" "${got[*]}"
  done
  if [ $next -ne ${#words[@]} ]; then
    echo "record_bios_keys: more markers recorded than keys typed" >&2
    exit 1
  fi
} >"$work/fixture"
mv "$work/fixture" "$fixture"
echo "record_bios_keys: ${#entries[@]} keys into $fixture"

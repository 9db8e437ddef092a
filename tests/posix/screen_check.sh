#!/usr/bin/env bash
# Run by hand, not by CI (it needs a dozen terminal emulators): checks that a
# run of teskaro and of unteskaro leaves the screen of each terminal exactly as
# a plain program that prints the same text does, questions to the terminal
# and modes included. Every terminal below that is installed runs, on a
# private Xvfb display, a script that prints a line, runs the program, prints
# another line and waits; xdotool types the keys into its window, and a
# screenshot of the whole display is compared with the one of the plain
# program, pixel for pixel. foot runs under a private sway instead
# (tests/posix/wayland_session.sh), where its virtual keyboard types and grim
# takes the screenshots.
#
# Usage: tests/posix/screen_check.sh [TERMINAL...]
# With names (the first column of the list below), only those terminals run.
# SCREEN_CHECK_DISPLAY=N takes display :N instead of a free one;
# SCREEN_CHECK_KEEP=1 keeps the screenshots of identical pairs too. One line per
# terminal and program: identical, or how many pixels differ and the rectangle
# that holds them (WIDTHxHEIGHT+X+Y); the screenshots of each differing pair
# stay in a folder that the last line names, and the exit status is 1.
# Needs xvfb, xdotool, x11-apps (xwd), x11-utils (xdpyinfo), xfonts-base
# (the fonts of zutty, Eterm and pterm), imagemagick, and
# the terminals (Debian: xterm rxvt-unicode stterm kitty zutty qterminal eterm
# konsole alacritty mlterm lxterminal tmux screen terminology twm putty foot
# sway grim libwayland-dev libxkbcommon-dev).
set -euo pipefail
cd "$(dirname "$0")/../.."
only=("$@")

cmake --preset default >/dev/null
cmake --build --preset default --target teskaro unteskaro >/dev/null
teskaro=$PWD/build/default/teskaro
unteskaro=$PWD/build/default/unteskaro

work=$(mktemp -d)
shots=$(mktemp -d -t screen-check.XXXXXX)
xvfb_pid=
terminal_pid=
wm_pid=
# tmux and GNU screen go on without the terminal they ran in, and so does
# the script's last command in some terminals: each goes by itself.
session="teskaro-screen-check-$$"
# shellcheck source=tests/posix/wayland_session.sh
source tests/posix/wayland_session.sh
stop() {
  [ -z "$terminal_pid" ] || kill -- -"$terminal_pid" 2>/dev/null || true
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ ! -s "$work/pid" ] || kill "$(cat "$work/pid")" 2>/dev/null || true
  tmux -L "$session" kill-server 2>/dev/null || true
  screen -S "$session" -X quit >/dev/null 2>&1 || true
  terminal_pid=
  wm_pid=
}
cleanup() {
  stop
  wayland_stop
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
  rmdir "$shots" 2>/dev/null || true
}
trap cleanup EXIT

if [ -n "${SCREEN_CHECK_DISPLAY:-}" ]; then
  Xvfb ":$SCREEN_CHECK_DISPLAY" -noreset -screen 0 1280x800x24 >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  echo "$SCREEN_CHECK_DISPLAY" >"$work/display"
else
  exec 3>"$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
fi
for _ in $(seq 100); do
  [ -s "$work/display" ] && xdpyinfo -display ":$(cat "$work/display")" >/dev/null 2>&1 && break
  sleep 0.05
done
display=$(cat "$work/display")
export DISPLAY=":$display"
unset DBUS_SESSION_BUS_ADDRESS
export LANG=C.UTF-8 LC_ALL=C.UTF-8 LIBGL_ALWAYS_SOFTWARE=1

# Windows placed without a click, and the keyboard's where the pointer is.
printf 'RandomPlacement\nUsePPosition "on"\n' >"$work/twmrc"

# shellcheck source=tests/posix/plain_programs.sh
source tests/posix/plain_programs.sh
plain_programs "$work"

# Name, the programs it needs, what starts it (a shell command; RUN stands
# for the script to run), "twm" when it draws only under a window manager
# ("sway" for a Wayland terminal, which runs on the Wayland desktop), and
# where on the display a click closes what it shows on a first start (twm puts
# the window of each fresh start at the same place).
# tmux's status line shows no clock, which could move between two runs.
# foot-xterm is foot known by its answer, as where its TERM is not installed.
terminals=(
  "xterm|xterm|xterm -e RUN|"
  "rxvt-unicode|urxvt|urxvt -e RUN|"
  "st|st|st -e RUN|"
  "kitty|kitty|kitty --config NONE RUN|"
  "zutty|zutty|zutty -e RUN|"
  "qterminal|qterminal|qterminal -e RUN|"
  "Eterm|Eterm|Eterm --trans false --background-pixmap '' -e RUN|"
  "konsole|konsole|konsole --nofork -e RUN|"
  "alacritty|alacritty|alacritty -e RUN|"
  "mlterm|mlterm|mlterm -e RUN|"
  "lxterminal|lxterminal|lxterminal --no-remote -e RUN|"
  "tmux|xterm tmux|xterm -e tmux -L $session -f /dev/null new-session RUN \\; set status-right ''|"
  "screen|xterm screen|xterm -e screen -S $session -c /dev/null RUN|"
  "terminology|terminology twm|terminology -e RUN|twm|293 220"
  "pterm|pterm|pterm -e RUN|"
  "foot|foot sway grim|foot RUN|sway|"
  "foot-xterm|foot sway grim|foot --term=xterm-256color RUN|sway|"
)

# Fresh settings for every run, so that no run finds what the one before left.
fresh_home() {
  rm -rf "${work:?}/home"
  export HOME="$work/home/home" XDG_CONFIG_HOME="$work/home/config"
  export XDG_RUNTIME_DIR="$work/home/runtime"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# The terminal's own line discipline echoes keys until the program takes the
# terminal; both programs switch off canonical input first thing.
await_keys_taken() {
  local tty
  for _ in $(seq 400); do
    if [ -s "$work/tty" ]; then
      tty=$(cat "$work/tty")
      stty -F "$tty" -a 2>/dev/null | grep -q -- '-icanon' && return 0
    fi
    sleep 0.05
  done
  return 1
}

# Runs one program in one terminal and takes the screenshots SHOT-1.png to
# SHOT-3.png; false when the terminal never ran it to its end.
shoot() {
  local command=$1 wm=$2 click=$3 program=$4 shot=$5
  shift 5
  rm -f "$work/tty" "$work/ready" "$work/pid"
  fresh_home
  {
    echo '#!/usr/bin/env bash'
    printf 'echo $$ >%q\n' "$work/pid"
    printf 'tty >%q\n' "$work/tty"
    printf '%s\n' 'printf "before the run\n"'
    printf '%q\n' "$program"
    printf '%s\n' 'printf "after the run\n"'
    printf ': >%q\n' "$work/ready"
    echo 'exec sleep 1000'
  } >"$work/run.sh"
  chmod +x "$work/run.sh"
  # wayland is seen by the keys' function too.
  local wayland='' client=()
  if [ "$wm" = sway ]; then
    wayland=1
    client=(env "WAYLAND_DISPLAY=$wayland_display")
  elif [ -n "$wm" ]; then
    # A fresh twm for each run places the window where it placed the last.
    twm -f "$work/twmrc" >"$work/wm.log" 2>&1 &
    wm_pid=$!
  fi
  setsid "${client[@]}" bash -c "exec ${command//RUN/$work/run.sh}" >"$work/terminal.log" 2>&1 &
  terminal_pid=$!
  if ! await_keys_taken; then
    stop
    return 1
  fi
  sleep 0.5
  if [ -n "$click" ]; then
    # shellcheck disable=SC2086 # the click is two numbers
    xdotool mousemove $click click 1
    sleep 1
  fi
  [ -n "$wayland" ] || xdotool mousemove 100 100
  "$@"
  for _ in $(seq 200); do [ -e "$work/ready" ] && break; sleep 0.05; done
  [ -e "$work/ready" ] || {
    stop
    return 1
  }
  # Time to draw. A cursor that blinks or glows is caught in another phase
  # in each of the shots, a fifth of a second apart.
  sleep 1.5
  local i
  for i in 1 2 3; do
    if [ -n "$wayland" ]; then
      wayland_run grim "$shot-$i.png"
    else
      xwd -root -silent | convert xwd:- "$shot-$i.png"
    fi
    sleep 0.2
  done
  stop
  sleep 0.3
}

type_name() { typed "$wayland" type fred && typed "$wayland" key Return; }
type_mangle() { typed "$wayland" type "$mangle"; }

differ=0
check() {
  local name=$1 command=$2 wm=$3 click=$4 label=$5 program=$6 plain_program=$7 keys=$8
  local prefix=$shots/${name// /_}-$label pixels box
  if ! shoot "$command" "$wm" "$click" "$program" "$work/a" "$keys" ||
    ! shoot "$command" "$wm" "$click" "$plain_program" "$work/b" "$keys"; then
    printf '%-14s %-10s did not run to its end\n' "$name" "$label"
    differ=1
    return
  fi
  # The closest of the pairs of shots: a difference in every pair is the
  # screen's own, one in some pairs only is a phase of the cursor.
  local a b count
  pixels=
  for a in 1 2 3; do
    for b in 1 2 3; do
      count=$(compare -metric AE "$work/a-$a.png" "$work/b-$b.png" null: 2>&1) || true
      # A large count may come as 1.2e+06.
      if [ -z "$pixels" ] ||
        awk -v a="${count%% *}" -v b="${pixels%% *}" 'BEGIN { exit !(a + 0 < b + 0) }'; then
        pixels=$count
        cp "$work/a-$a.png" "$work/a.png"
        cp "$work/b-$b.png" "$work/b.png"
      fi
    done
  done
  if [ "$pixels" = 0 ]; then
    printf '%-14s %-10s identical\n' "$name" "$label"
    if [ -n "${SCREEN_CHECK_KEEP:-}" ]; then
      mv "$work/a.png" "$prefix-program.png"
      mv "$work/b.png" "$prefix-plain.png"
    fi
  else
    mv "$work/a.png" "$prefix-program.png"
    mv "$work/b.png" "$prefix-plain.png"
    compare "$prefix-program.png" "$prefix-plain.png" "$prefix-diff.png" 2>/dev/null || true
    # The rectangle that holds every differing pixel, for a crop of the two.
    box=$(compare "$prefix-program.png" "$prefix-plain.png" -compose src -highlight-color red \
      -lowlight-color black miff:- 2>/dev/null | convert - -trim -format '%wx%h%X%Y' info:-) || true
    printf '%-14s %-10s %s pixels differ, within %s\n' "$name" "$label" "$pixels" "$box"
    differ=1
  fi
}

for row in "${terminals[@]}"; do
  IFS='|' read -r name needs command wm click <<<"$row"
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
  missing=
  for need in $needs; do command -v "$need" >/dev/null || missing+=" $need"; done
  if [ -n "$missing" ]; then
    printf '%-14s not installed:%s\n' "$name" "$missing"
    continue
  fi
  if [ "$wm" = sway ] && [ -z "$wayland_display" ] && ! wayland_start "$work"; then
    printf '%-14s no Wayland desktop\n' "$name"
    differ=1
    continue
  fi
  check "$name" "$command" "$wm" "$click" teskaro "$teskaro" "$work/plain_teskaro" type_name
  check "$name" "$command" "$wm" "$click" unteskaro "$unteskaro" "$work/plain_unteskaro" type_mangle
done

[ -z "${SCREEN_CHECK_KEEP:-}" ] || echo "screenshots: $shots"
if [ "$differ" -ne 0 ]; then
  echo "screenshots of the differing pairs: $shots"
  exit 1
fi

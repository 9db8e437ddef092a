#!/usr/bin/env bash
# Run by hand, not by CI: checks that a run of teskaro and of unteskaro in
# Emacs's M-x term and M-x shell, inside tmux, leaves the window as a plain
# program does that prints the same text with printf and reads as many keys
# (M-x shell keeps what is typed in its buffer, whoever reads it). Each runs
# in a fresh Emacs, typed at with tmux send-keys; what tmux shows of the two
# is compared, apart from the command line.
#
# Usage: tests/posix/emacs_check.sh
# One line per mode and program: identical, or the two screens side by side;
# the exit status is 1 when any differs. Needs tmux and emacs-nox.
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset default >/dev/null
cmake --build --preset default --target teskaro unteskaro >/dev/null

work=$(mktemp -d)
# A server of its own for every run, so that none waits for the last one to end.
runs=0
tm() { tmux -L "teskaro-emacs-check-$$-$runs" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp build/default/teskaro build/default/unteskaro "$work"
# The shell of both modes, with none of the system's start files, so that its
# prompt is a plain "$ ".
printf '#!/bin/sh\nexec bash --norc --noprofile -i\n' >"$work/bash"
chmod +x "$work/bash"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS

# shellcheck source=tests/texts.sh
source tests/texts.sh
# shellcheck source=tests/posix/plain_programs.sh
source tests/posix/plain_programs.sh
plain_programs "$work"

screen() { tm capture-pane -p; }
# Waits until a line of the screen matches the extended regular expression.
await() {
  for _ in $(seq 500); do
    screen | grep -qE -- "$1" && return 0
    sleep 0.02
  done
  echo "emacs check: never showed: [$1]" >&2
  screen >&2
  return 1
}

# Runs COMMAND in a fresh Emacs in MODE (term or shell), types KEYS (tmux key
# names) once WAIT shows, and writes the screen, once DONE shows, to SHOT.
run() {
  local mode=$1 command=$2 wait=$3 done=$4 shot=$5 start
  shift 5
  case $mode in
    term) start="(term \"$work/bash\")" ;;
    shell) start="(shell)" ;;
  esac
  tm kill-server 2>/dev/null || true
  runs=$((runs + 1))
  mkdir "$work/home$runs"
  tm new-session -d -x 100 -y 30 -c "$work" \
    "env HOME=$work/home$runs SHELL=$work/bash PS1='$ ' emacs -nw -Q --eval '$start'"
  await '^\$ ?$'
  tm send-keys "$command" Enter
  await "$wait"
  [ $# -eq 0 ] || tm send-keys "$@"
  await "$done"
  # Time for the prompt after the run, and for Emacs to redraw.
  sleep 1
  screen | grep -vxF "\$ $command" >"$shot"
}

differ=0
check() {
  local mode=$1 program=$2 wait=$3 done=$4
  shift 4
  run "$mode" "./$program" "$wait" "$done" "$work/a" "$@"
  run "$mode" "./plain_$program" "$wait" "$done" "$work/b" "$@"
  if cmp -s "$work/a" "$work/b"; then
    printf '%-6s %-10s identical\n' "$mode" "$program"
  else
    printf '%-6s %-10s differs (left: the program, right: the plain one)\n' "$mode" "$program"
    diff -y -W 204 "$work/a" "$work/b" || true
    differ=1
  fi
}

# The last line of a text of tests/texts.h as the screen shows it, without
# the spaces at its end, as an extended regular expression for await.
shown() {
  local line
  line=$(text "$1")
  line=${line##*$'\n'}
  line=${line%"${line##*[! ]}"}
  printf '%s' "$line" | sed 's/[][\.*^$+?(){}|]/\\&/g'
}
encoder_prompt=$(shown kEncoderPrompt)
label=^$(shown kMangledLabel)
decoder_prompt=$(shown kDecoderPrompt)
server=^$(shown CA)

# One key name per letter.
mapfile -t letters < <(fold -w 1 <<<"$mangle")
check term teskaro "$encoder_prompt" "$label" f r e d Enter
check term unteskaro "$decoder_prompt" "$server" "${letters[@]}"
# M-x shell sends a line when Enter ends it: the Enter after the mangle
# reaches the shell, which prints its prompt again.
check shell teskaro "$encoder_prompt" "$label" f r e d Enter
check shell unteskaro "$decoder_prompt" "$server" "${letters[@]}" Enter
exit "$differ"

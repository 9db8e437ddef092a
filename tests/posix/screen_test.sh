#!/usr/bin/env bash
# What a person sees: both programs in a real terminal emulator (tmux), below
# lines the shell printed, typed at with send-keys and read back from the
# screen. Usage: screen_test.sh TESKARO UNTESKARO
set -euo pipefail
teskaro=$1
unteskaro=$2
command -v tmux >/dev/null || { echo "screen test: tmux is missing (Debian package tmux)" >&2; exit 1; }

export LANG=C.UTF-8 LC_ALL=C.UTF-8
# shellcheck source=tests/texts.sh
source "$(dirname "$0")/../texts.sh"
# The texts as lines of the screen: without the line ends before them, and
# as the screen keeps a line, without spaces at its end.
screen_text() {
  local bytes
  bytes=$(text "$1")
  bytes=${bytes#$'\n'}
  printf '%s' "${bytes%% }"
}
encoder_prompt=$(text kEncoderPrompt)
decoder_prompt=$(screen_text kDecoderPrompt)
mangled=$(screen_text kMangledLabel)
server=$(screen_text CA)

socket="teskaro-screen-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true' EXIT
tm -u new-session -d -x 100 -y 30 "env PS1='$ ' bash --norc --noprofile -i"
screen() { tm capture-pane -p; }
# Waits until the screen shows the text (a fixed string), or with -x a whole
# line of it.
await() {
  local whole=
  if [ "$1" = -x ]; then
    whole=x
    shift
  fi
  for _ in $(seq 500); do
    screen | grep -q"$whole"F -- "$1" && return 0
    sleep 0.02
  done
  echo "screen test: never showed: [$1]" >&2
  screen >&2
  exit 1
}
expect_line() {
  screen | grep -qxF -- "$1" || { echo "screen test: no line: [$1]" >&2; screen >&2; exit 1; }
}
# The shell's prompt alone on a line (the screen drops trailing spaces).
await_prompt() {
  for _ in $(seq 500); do
    screen | grep -qx '\$' && return 0
    sleep 0.02
  done
  echo "screen test: no prompt" >&2
  screen >&2
  exit 1
}
fresh() {
  tm send-keys "clear" Enter
  await_prompt
}

await_prompt
fresh
tm send-keys "echo above; $teskaro" Enter
await "$(screen_text kEncoderPrompt)"
# One key at a time, so that each Escape is a key of its own.
tm send-keys A B
await "${encoder_prompt}AB"
tm send-keys Escape
await 'AB←'
tm send-keys c Escape
await 'AB←c←'
tm send-keys M Enter
await "$mangled"
expect_line 'above'
expect_line "${encoder_prompt}AB←c←M"
expect_line "$mangled EBECBLEDBLENCACACACACACACACACACA"
# The shell's prompt is back on a line of its own.
expect_line '$'

decode() {
  fresh
  tm send-keys "echo above; printf '$1' | $unteskaro" Enter
  await "$decoder_prompt $1"
  await_prompt
  expect_line 'above'
  expect_line "$2"
}
decode EGFCBLGDCACACACACACACACACACACACA 'FR←c'
decode BLFLDCEKCACACACACACACACACACACACA '←[2J'
decode BLFNDADLFIAHCACACACACACACACACACA '←]0;X'
[ "$(tm display -p '#{pane_title}')" != X ] || { echo "screen test: the title was set" >&2; exit 1; }
decode IAIBICIDIEIFIGIHIIIJIKILIMINIOIP 'ÇüéâäàåçêëèïîìÄÅ'
decode LALBLCLDMAMBMCMDNANBNCNDOAOBOCOD '░▒▓│└┴┬├╨╤╥╙αßΓπ'
# FFh is the no-break space.
decode PAPBPCPDPEPFPGPHPIPJPKPLPMPNPOPP "$(printf '≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\302\240')"

# A paste of a mangle, a line end and a command: the program asks for pastes
# to be marked, takes the mangle, and drops the rest, which the shell would
# otherwise run. A command typed after the entry still reaches the shell.
fresh
tm send-keys "echo above; $unteskaro" Enter
await "$decoder_prompt"
tm set-buffer "FHEPFCELEHFCEPFFFACACACACACACACA
echo LEFT''OVER
"
tm paste-buffer -p
await "$server"
await_prompt
tm send-keys "echo after" Enter
await -x 'after'
expect_line 'WORKGROUP'
if screen | grep -qxF LEFTOVER; then
  echo "screen test: the shell ran what was left of the paste" >&2
  screen >&2
  exit 1
fi
fresh
tm send-keys "$unteskaro" Enter
await "$decoder_prompt"
tm send-keys "FHEPFCELEHFCEPFFFACACACACACACACAecho typed" Enter
await -x 'typed'
expect_line 'WORKGROUP'
echo "screen test: ok"

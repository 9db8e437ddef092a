# The plain programs that the hand checks of the screen compare the programs
# with, for them to source: each prints the bytes that teskaro or unteskaro
# writes at a terminal for its keys (fred and Enter, or the mangle of FRED),
# besides the questions it asks, and reads as many keys, with the terminal's
# own echo off while they come. Their texts are the programs' own, from
# tests/texts.h.
# shellcheck shell=bash
# shellcheck source=tests/texts.sh
source "$(dirname "${BASH_SOURCE[0]}")/../texts.sh"
mangle=EGFCEFEECACACACACACACACACACACACA

# plain_program FILE PROMPT ECHOED SILENT REST: writes to FILE a bash script
# that prints PROMPT, reads ECHOED keys and echoes each as it comes (some
# terminals draw a line written piece by piece a shade apart from the same
# line written at once), reads SILENT keys more and prints REST.
plain_program() {
  local file=$1 prompt=$2 echoed=$3 silent=$4 rest=$5
  {
    echo '#!/usr/bin/env bash'
    echo "saved=\$(stty -g)"
    echo 'stty -echo -icanon'
    printf 'printf %%s %q\n' "$prompt"
    echo "for _ in {1..$echoed}; do IFS= read -r -n 1 key; printf %s \"\$key\"; done"
    [ "$silent" -eq 0 ] || echo "dd bs=1 count=$silent status=none >/dev/null"
    printf 'printf %%s %q\n' "$rest"
    echo "stty \"\$saved\""
  } >"$file"
  chmod +x "$file"
}

# plain_programs FOLDER: writes FOLDER/plain_teskaro and FOLDER/plain_unteskaro.
plain_programs() {
  local encoder_prompt label decoder_prompt server
  encoder_prompt=$(text kEncoderPrompt)
  label=$(text kMangledLabel)
  decoder_prompt=$(text kDecoderPrompt)
  server=$(text CA)
  plain_program "$1/plain_teskaro" "$encoder_prompt" 4 1 $' \n'"$label$mangle"$'\n'
  plain_program "$1/plain_unteskaro" "$decoder_prompt" 32 0 $'\nFRED            '"$server"$'\n'
}

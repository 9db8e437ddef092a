# The plain programs that the hand checks of the screen compare the programs
# with, for them to source: each prints the bytes that teskaro or unteskaro
# writes at a terminal for its keys (fred and Enter, or the mangle of FRED),
# besides the questions it asks, and reads as many keys, with the terminal's
# own echo off while they come.
# shellcheck shell=bash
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
  plain_program "$1/plain_teskaro" 'Enter NetBIOS name: ' 4 1 $' \n\nMangled : '"$mangle"$'\n'
  plain_program "$1/plain_unteskaro" $'\nEnter the 32 characters of the mangle: ' 32 0 \
    $'\nFRED            \nRegistered with the Server Service [20h]\n'
}

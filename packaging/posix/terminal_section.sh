#!/usr/bin/env bash
# The manual pages' section on the terminal is written once, in
# packaging/posix/terminal.mdoc, and copied into both pages, between the
# marker lines below, so that each page reads whole with man. This copies it
# there; with --check it changes nothing and fails when a page holds another
# text there.
#   packaging/posix/terminal_section.sh [--check]
set -euo pipefail
cd "$(dirname "$0")/../.."
section=packaging/posix/terminal.mdoc
begin='.\" The section on the terminal, from packaging/posix/terminal.mdoc: edit it there.'
end='.\" The end of the section on the terminal.'

status=0
for page in encoder/teskaro.1 decoder/unteskaro.1; do
  if [ "$(grep -cxF "$begin" "$page")" -ne 1 ] || [ "$(grep -cxF "$end" "$page")" -ne 1 ]; then
    echo "$page: no marker lines for the section on the terminal" >&2
    exit 1
  fi
  # By the environment: awk -v would take the backslashes for escapes.
  new=$(begin=$begin end=$end section=$section awk '
    $0 == ENVIRON["begin"] { print; while ((getline line < ENVIRON["section"]) > 0) print line; skip = 1; next }
    $0 == ENVIRON["end"] { skip = 0 }
    !skip' "$page")
  if [ "${1:-}" = --check ]; then
    [ "$new" = "$(cat "$page")" ] || {
      echo "$page: its section on the terminal is not $section (run $0)" >&2
      status=1
    }
  else
    printf '%s\n' "$new" >"$page"
  fi
done
exit "$status"

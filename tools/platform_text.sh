#!/usr/bin/env bash
# Writes the text that one platform's users get from a shared source:
#   tools/platform_text.sh PLATFORM VERSION FILE
# PLATFORM is posix, dos or windows; FILE a manual page or packaging/README.in.
# A manual page is rendered with its platform string set (the page's own
# conditionals pick the parts); in README.in, lines between "@if PLATFORM..."
# and "@endif" are kept for those platforms only. DOS and Windows get CR LF.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 posix|dos|windows VERSION FILE" >&2; exit 2; }
platform=$1 version=$2 file=$3
# The header of a rendered page names a Unix manual section, which means
# nothing to a DOS or Windows user: their pages start with NAME.
case $platform in
  posix)
    ends() { cat; }
    header() { cat; }
    ;;
  dos | windows)
    ends() { sed 's/$/\r/'; }
    header() { sed '1,2d'; }
    ;;
  *) echo "platform_text: no platform $platform" >&2; exit 2 ;;
esac

case $file in
  *.1)
    grep -qx '\.ds platform posix' "$file" || { echo "platform_text: $file sets no platform" >&2; exit 1; }
    # Any warning fails. mandoc marks bold and underline by overstriking
    # with backspaces; the footer would name the build machine's system
    # unless told otherwise.
    sed "s/^\\.ds platform posix\$/.ds platform $platform/" "$file" |
      mandoc -T ascii -W warning,stop -I "os=teskaro $version" | sed 's/.\x08//g' | header | ends
    ;;
  *)
    awk -v platform="$platform" -v version="$version" '
      /^@if / { inside = 1; keep = 0; for (i = 2; i <= NF; i++) if ($i == platform) keep = 1; next }
      /^@endif$/ { inside = 0; next }
      /^@/ { print FILENAME ":" FNR ": not @if or @endif" > "/dev/stderr"; exit 1 }
      inside && !keep { next }
      { gsub(/@VERSION@/, version); print }' "$file" | ends
    ;;
esac

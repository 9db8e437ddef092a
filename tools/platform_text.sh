#!/usr/bin/env bash
# Writes the text that one platform's users get from a shared source:
#   tools/platform_text.sh PLATFORM VERSION FILE
# PLATFORM is one of tools/platforms.sh; FILE a manual page or
# packaging/README.in. A manual page is rendered with its platform string
# set (the page's own conditionals pick the parts); in README.in, lines
# between "@if PLATFORM..." and "@endif" are kept for those platforms only.
# The platform's packaging/<name>/text.sh names the platform string and
# filters the result (its line ends, say).
set -euo pipefail
# shellcheck source=tools/platforms.sh
source "$(dirname "$0")/platforms.sh"
usage() {
  echo "usage: $0 $(IFS='|' && echo "${platforms[*]}") VERSION FILE" >&2
  exit 2
}
[ $# -eq 3 ] || usage
platform=$1 version=$2 file=$3
[[ " ${platforms[*]} " == *" $platform "* ]] || { echo "platform_text: no platform $platform" >&2; exit 2; }
# The platform's text.sh sets text_platform; like every platform's file, it
# names the variables of ours that it uses (platform_step, tools/platforms.sh).
text_platform=''
# shellcheck disable=SC1090 # the platform's own file
source "$platforms_root/packaging/$platform/text.sh"

case $file in
  *.1)
    grep -qx '\.ds platform [a-z0-9-]*' "$file" || { echo "platform_text: $file sets no platform" >&2; exit 1; }
    # Any warning fails. mandoc marks bold and underline by overstriking
    # with backspaces; the footer would name the build machine's system
    # unless told otherwise.
    sed "s/^\\.ds platform [a-z0-9-]*\$/.ds platform $text_platform/" "$file" |
      mandoc -T ascii -W warning,stop -I "os=teskaro $version" | sed 's/.\x08//g' | page_header |
      text_render
    ;;
  *)
    awk -v platform="$text_platform" -v version="$version" '
      /^@if / { inside = 1; keep = 0; for (i = 2; i <= NF; i++) if ($i == platform) keep = 1; next }
      /^@endif$/ { inside = 0; next }
      /^@/ { print FILENAME ":" FNR ": not @if or @endif" > "/dev/stderr"; exit 1 }
      inside && !keep { next }
      { gsub(/@VERSION@/, version); print }' "$file" | text_render
    ;;
esac

#!/usr/bin/env bash
# Writes the text that one platform's users get from a shared source:
#   tools/platform_text.sh PLATFORM VERSION FILE [PACKAGE]
# PLATFORM is one of tools/platforms.sh; FILE a manual page or
# packaging/README.in. A manual page is rendered with its platform string
# set (the page's own conditionals pick the parts); in README.in, lines
# between "@if WORD..." and "@endif" are kept when a WORD is the platform
# string or PACKAGE. The platform's packaging/<name>/text.sh names the
# platform string, the packages whose READMEs differ (the first is the
# default PACKAGE) and filters the result (its line ends, say).
set -euo pipefail
# shellcheck source=tools/platforms.sh
source "$(dirname "$0")/platforms.sh"
usage() {
  echo "usage: $0 $(IFS='|' && echo "${platforms[*]}") VERSION FILE [PACKAGE]" >&2
  exit 2
}
[ $# -eq 3 ] || [ $# -eq 4 ] || usage
platform=$1 version=$2 file=$3 package=${4:-}
[[ " ${platforms[*]} " == *" $platform "* ]] || { echo "platform_text: no platform $platform" >&2; exit 2; }
# The words an @if may name: every platform's string and packages.
platform_words() {
  local each
  for each in "${platforms[@]}"; do
    # shellcheck disable=SC1090,SC2154 # each platform's own file sets text_platform
    (text_platform="" && text_packages=() && source "$platforms_root/packaging/$each/text.sh" &&
      echo "$text_platform ${text_packages[*]}")
  done | tr ' ' '\n' | sort -u | paste -sd ' ' -
}
words=$(platform_words)
# The platform's text.sh sets text_platform and text_packages; like every
# platform's file, it names the variables of ours that it uses
# (platform_step, tools/platforms.sh).
text_platform=''
text_packages=()
# shellcheck disable=SC1090 # the platform's own file
source "$platforms_root/packaging/$platform/text.sh"
if [ -z "$package" ]; then
  package=${text_packages[0]:-}
elif [[ " ${text_packages[*]} " != *" $package "* ]]; then
  echo "platform_text: $platform has no package $package (${text_packages[*]:-none})" >&2
  exit 2
fi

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
    awk -v platform="$text_platform" -v package="$package" -v version="$version" -v words=" $words " '
      /^@if / {
        inside = 1; keep = 0
        for (i = 2; i <= NF; i++) {
          if (index(words, " " $i " ") == 0) { print FILENAME ":" FNR ": no platform or package " $i > "/dev/stderr"; exit 1 }
          if ($i == platform || $i == package) keep = 1
        }
        next
      }
      /^@endif$/ { inside = 0; next }
      /^@/ { print FILENAME ":" FNR ": not @if or @endif" > "/dev/stderr"; exit 1 }
      inside && !keep { next }
      { gsub(/@VERSION@/, version); print }' "$file" | text_render
    ;;
esac

# The platforms, for the scripts to source. Each is one row of the "include"
# list of CMakePresets.json, console/<name>/CMakePresets.json, and its
# folders: console/<name>/ builds its programs and holds its presets, its
# platform.txt (its workflow preset and the tools each task needs) and its
# lint step; tests/<name>/ holds its cases and runners; packaging/<name>/
# its release step, its part of the release check and how its texts render.
# shellcheck shell=bash
platforms_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck disable=SC2034 # for the scripts that source this file
mapfile -t platforms < <(sed -n 's|^ *"console/\([^/"]*\)/CMakePresets\.json",\{0,1\}$|\1|p' \
  "$platforms_root/CMakePresets.json")

# The workflow preset that configures, builds and tests a platform.
platform_workflow() {
  awk '$1 == "workflow" { print $2 }' "$platforms_root/console/$1/platform.txt"
}

# The commands that a platform's TASKs need beyond cmake, make and g++, each
# as COMMAND:PACKAGE; its compiler counts for every task.
#   platform_needs PLATFORM TASK...
platform_needs() {
  local platform=$1
  shift
  awk -v tasks=" compiler $* " 'NF == 3 && index(tasks, " " $1 " ") { print $2 ":" $3 }' \
    "$platforms_root/console/$platform/platform.txt"
}

# What of that is missing here, as Debian packages; GoogleTest, which every
# platform's tests need, shows by its header.
#   platform_missing PLATFORM TASK...
platform_missing() {
  local absent=() need
  if [[ " ${*:2} " == *" test "* ]]; then
    [ -f /usr/include/gtest/gtest.h ] || [ -f /usr/local/include/gtest/gtest.h ] ||
      absent+=(libgtest-dev)
  fi
  for need in $(platform_needs "$@"); do
    command -v "${need%%:*}" >/dev/null || absent+=("${need#*:}")
  done
  [ ${#absent[@]} -eq 0 ] || printf '%s\n' "${absent[@]}" | sort -u | paste -sd ' ' -
}

# Runs the step that a platform's folder FILE defines as the function STEP:
#   platform_step PLATFORM FILE STEP
# FILE uses variables of the script that sources it, which shellcheck cannot
# follow there. Its first command names each, one expansion apiece that
# fails (every caller sets -u) when the caller has no such variable:
# "${name:?}" (an array's "${name[@]:?}") for a value that it reads,
# "${name?}" for one that it sets (the caller gives it a first value),
# "${#name[@]}" for an array that it adds to. shellcheck then reports a name
# that FILE uses without naming it there, a misspelt one say, and the line
# fails for a name the caller lacks.
platform_step() {
  # shellcheck disable=SC1090 # each platform's own file
  source "$platforms_root/$2"
  "$3"
}

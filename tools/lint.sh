#!/usr/bin/env bash
# clang-tidy, cppcheck and shellcheck over the sources and scripts, the
# tests' own among them, and clang-format; any report fails. Formatting is
# checked on the files changed against BASE (default: every tracked source
# file).
#
# Each platform's console/<platform>/lint.sh checks its sources, the shared
# ones and its tests' with the flags that build them: the compile databases
# of configurations of its own, in build/lint-<preset>, its cases' runners
# (host programs) in build/lint-<preset>-runners. A file that its platform's
# build does not list yet gets the flags of its nearest neighbour there.
# What a checker cannot read is said where it is skipped. The trees are only
# configured, which takes what configuring the tests takes: GoogleTest,
# mandoc, every platform's compiler and the DOS helpers' nasm.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob

# Every checker runs, so one run shows all findings; any of them fails.
# The platforms' steps and the checks after them run at once, each with a
# scratch folder and a log of its own, shown whole in order once it ends.
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lists=$work/lists
mkdir "$lists"
scratch=$work/main
mkdir "$scratch"

# What the platforms' steps are given, which shellcheck sees neither read
# nor called here: each step names the variables it uses (tools/platforms.sh).
# shellcheck disable=SC2034,SC2317
{
  # Headers go to cppcheck by name; clang-tidy reads those that the sources
  # include. The shared ones are checked with every platform's flags.
  shared=(mangle/*.cpp console/*.cpp encoder/*.cpp decoder/*.cpp)
  shared_headers=(mangle/*.h console/*.h)

  # What each checker was given, so that the end can name a C++ file that no
  # step checked.
  given() {
    local list=$1
    shift
    printf '%s\n' "$@" | grep -v '^-' >>"$lists/$list" || true
  }

  # clang-tidy prints a count of the warnings it hid (those in system headers);
  # only its findings, on standard output, matter.
  tidy() {
    given tidied "$@"
    clang-tidy --quiet "$@" 2> >(grep -v ' warnings\( and [0-9]* errors\)\? generated\.$' >&2)
  }

  # Plain loops stay: the same sources build freestanding too, without
  # <algorithm>. cppcheck reads no system header; its library descriptions
  # (--library) stand in for them. A header on its own uses none of the struct
  # members it declares.
  check() {
    given checked "$@"
    cppcheck --quiet --error-exitcode=1 --enable=warning,style,performance,portability \
      --inline-suppr --std=c++20 --language=c++ -I . \
      --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
      --suppress=useStlAlgorithm --suppress='unusedStructMember:*.h' "$@"
  }
  # The tests' C++ gets the same checks; GoogleTest's macros come from its
  # library description, the tests' shared headers from their folder.
  check_tests() {
    check --library=googletest -I tests "$@"
  }

  # The compile database of a preset's configuration, in build/lint-<preset>;
  # the arguments after the preset are cmake's (BUILD_TESTING=ON for what a
  # tree builds for its tests).
  configure() {
    cmake --preset "$1" -B "build/lint-$1" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${@:2}" >/dev/null
  }
  # A cross build's runners, in build/lint-<preset>-runners: the tree that
  # cmake/Runners.cmake makes for the host, configured alone.
  configure_runners() {
    cmake -S . -B "build/lint-$1-runners" -DTESKARO_RUNNERS="$1" \
      -DTESKARO_RUNNER_PROGRAMS="$PWD/build/lint-$1" -DTESKARO_REQUIRE_TESTS=ON \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  }
  # The sources that a compile database lists in FOLDER (and below it):
  #   listed BUILD FOLDER
  listed() {
    local file='^  "file": "'"$PWD/\\($2/.*\\)"'",\{0,1\}$'
    sed -n "s|$file|\\1|p" "$1/compile_commands.json" | sort -u
  }
}

# Runs NAME's checks in the background, its output into its log:
#   start NAME COMMAND...
names=()
pids=()
start() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  (
    scratch=$work/$name
    failed=0
    "$@"
    exit "$failed"
  ) >"$work/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
}
# Waits for each in the order started and shows its log.
finish() {
  local i
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
    cat "$work/${names[$i]}.log"
  done
  names=()
  pids=()
}

source tools/platforms.sh
# shellcheck disable=SC2317 # called through start
lint_platform() {
  echo "lint: clang-tidy and cppcheck ($1)"
  platform_step "$1" "console/$1/lint.sh" platform_lint
}
for platform in "${platforms[@]}"; do
  start "$platform" lint_platform "$platform"
done

# shellcheck disable=SC2317 # called through start
lint_scripts() {
  echo "lint: shellcheck"
  # Every tracked script, by its suffix or its first line, each with the
  # files it sources where shellcheck can name them.
  local scripts
  mapfile -t scripts < <(git ls-files | while read -r file; do
    case $file in
      *.sh) echo "$file" ;;
      *) [ -f "$file" ] && head -n 1 "$file" | grep -Eq '^#!.*\b(ba)?sh\b' && echo "$file" ;;
    esac
  done)
  shellcheck -x "${scripts[@]}" || failed=1
}
start shellcheck lint_scripts

# shellcheck disable=SC2317 # called through start
lint_format() {
  echo "lint: clang-format"
  # The stand-ins for C++ library headers that a platform brings have no suffix.
  local formatted=('*.cpp' '*.h' 'console/*/include/*') files
  if [ -n "${BASE:-}" ]; then
    mapfile -t files < <(git diff --name-only --diff-filter=d "$BASE" -- "${formatted[@]}")
  else
    mapfile -t files < <(git ls-files -- "${formatted[@]}")
  fi
  [ ${#files[@]} -eq 0 ] || clang-format --dry-run --Werror "${files[@]}" || failed=1
}
start clang-format lint_format
finish

# A C++ file that no step gave a checker (a new folder of tests, say) would
# otherwise go unchecked without a word.
not_given() {
  local list=$1
  shift
  git ls-files -- "$@" | sort | comm -23 - <(sort -u "$lists/$list") | paste -sd ' ' -
}
for gap in "clang-tidy: $(not_given tidied '*.cpp')" \
  "cppcheck: $(not_given checked '*.cpp' '*.h' 'console/*/include/*')"; do
  [ -z "${gap#*: }" ] || { echo "lint: not read by $gap" >&2; failed=1; }
done
exit "$failed"

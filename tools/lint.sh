#!/usr/bin/env bash
# clang-tidy, cppcheck and clang-format over the program sources of every
# platform; any report fails. Formatting is checked on the files changed
# against BASE (default: every tracked source file).
#
# Each platform of tools/platforms.sh has its sources checked with the flags
# that build them: the compile database of its own configuration (POSIX from
# the default preset, MS-DOS and Windows from theirs, configured into
# build/lint-*). A file
# that its platform's build does not list yet gets the flags of its nearest
# neighbour there. What a checker cannot read is said where it is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob

cmake --preset default >/dev/null
cmake --preset dos -B build/lint-dos -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --preset windows -B build/lint-windows -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

# Headers go to cppcheck by name; clang-tidy reads those the sources include.
# Each platform's are console/<platform>/*; the shared ones are checked with
# every platform's flags.
shared=(mangle/*.cpp console/*.cpp encoder/*.cpp decoder/*.cpp)
shared_headers=(mangle/*.h console/*.h)

# Every checker runs, so one run shows all findings; any of them fails.
failed=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# clang-tidy prints a count of the warnings it hid (those in system headers);
# only its findings, on standard output, matter.
tidy() {
  clang-tidy --quiet "$@" 2> >(grep -v ' warnings\( and [0-9]* errors\)\? generated\.$' >&2)
}

# Plain loops stay: the same sources build freestanding for DOS, without <algorithm>.
# cppcheck reads no system header (not the C library's, nor mingw-w64's
# windows.h); its library descriptions of POSIX and Win32 stand in for them.
# A header on its own uses none of the struct members it declares.
check() {
  cppcheck --quiet --error-exitcode=1 --enable=warning,style,performance,portability \
    --inline-suppr --std=c++20 --language=c++ -I . \
    --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
    --suppress=useStlAlgorithm --suppress='unusedStructMember:*.h' "$@"
}

# The compile database of a platform's own configuration, in build/lint-<platform>.
configure() {
  cmake --preset "$1" -B "build/lint-$1" -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    >/dev/null
}

lint_posix() {
  configure default
  tidy -p build/lint-default "${shared[@]}" console/posix/*.cpp || failed=1
  check --library=posix "${shared[@]}" "${shared_headers[@]}" console/posix/*.cpp \
    console/posix/*.h || failed=1
}

lint_dos() {
  configure dos
  # Two of the flags are g++'s own and clang stops at them; they only steer
  # code generation. bugprone-dynamic-static-initializers is on only here (no
  # thread-safe statics) and flags every extern table declared in a header,
  # where nothing is initialised; a DOS program has one thread and no static
  # constructors. The stand-in headers in console/dos/include come in as
  # system headers; cppcheck reads them below.
  sed -e 's/ -fno-tree-loop-distribute-patterns//g' -e 's/ -mpreferred-stack-boundary=[0-9]*//g' \
    build/lint-dos/compile_commands.json >"$scratch/compile_commands.json"
  tidy -p "$scratch" --checks=-bugprone-dynamic-static-initializers "${shared[@]}" \
    console/dos/*.cpp || failed=1
  # cppcheck does not read what an asm statement writes, so a result that only
  # an asm sets (such as the carry flag of a DOS call) looks constant to it.
  # The stand-ins for the C++ library headers of the DOS build have no suffix.
  check -I console/dos/include --suppress=knownConditionTrueFalse:console/dos/dos_console.cpp \
    "${shared[@]}" console/dos/*.cpp console/dos/*.h console/dos/include/* || failed=1
}

lint_windows() {
  configure windows
  # clang finds the mingw-w64 Windows headers by the compiler's name, but not
  # its C++ library headers: those come from the cross compiler's own list.
  local compiler dir extra=()
  compiler=$(awk -F'"' '$2 == "command" { split($4, words, " "); print words[1]; exit }' \
    build/lint-windows/compile_commands.json)
  while read -r dir; do
    extra+=("--extra-arg=-isystem$dir")
  done < <("$compiler" -std=c++20 -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <\.\.\.> search starts here:/,/^End of search list\./s|^ \(.*/c++.*\)$|\1|p')
  [ ${#extra[@]} -gt 0 ] || { echo "lint: no C++ headers of $compiler" >&2; exit 1; }
  tidy -p build/lint-windows "${extra[@]}" "${shared[@]}" console/windows/*.cpp || failed=1
  check --library=windows -D_WIN32 -D_WIN64 "${shared[@]}" console/windows/*.cpp \
    console/windows/*.h || failed=1
}

# shellcheck source=tools/platforms.sh
source tools/platforms.sh
for platform in "${platforms[@]}"; do
  echo "lint: clang-tidy and cppcheck ($platform)"
  "lint_$platform"
done

echo "lint: clang-format"
formatted=('*.cpp' '*.h' 'console/dos/include/*')
if [ -n "${BASE:-}" ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$BASE" -- "${formatted[@]}")
else
  mapfile -t files < <(git ls-files -- "${formatted[@]}")
fi
[ ${#files[@]} -eq 0 ] || clang-format --dry-run --Werror "${files[@]}" || failed=1
exit "$failed"

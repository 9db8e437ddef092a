#!/usr/bin/env bash
# clang-tidy, cppcheck and clang-format over the program sources of every
# platform; any report fails. Formatting is checked on the files changed
# against BASE (default: every tracked source file).
#
# Each platform's console/<platform>/lint.sh checks its sources and the
# shared ones with the flags that build them: the compile database of a
# configuration of its own, in build/lint-<preset>. A file that its
# platform's build does not list yet gets the flags of its nearest neighbour
# there. What a checker cannot read is said where it is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob

# Headers go to cppcheck by name; clang-tidy reads those the sources include.
# The shared ones are checked with every platform's flags.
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

# Plain loops stay: the same sources build freestanding too, without
# <algorithm>. cppcheck reads no system header; its library descriptions
# (--library) stand in for them. A header on its own uses none of the struct
# members it declares.
check() {
  cppcheck --quiet --error-exitcode=1 --enable=warning,style,performance,portability \
    --inline-suppr --std=c++20 --language=c++ -I . \
    --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
    --suppress=useStlAlgorithm --suppress='unusedStructMember:*.h' "$@"
}

# The compile database of a preset's configuration, in build/lint-<preset>.
configure() {
  cmake --preset "$1" -B "build/lint-$1" -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    >/dev/null
}

source tools/platforms.sh
for platform in "${platforms[@]}"; do
  echo "lint: clang-tidy and cppcheck ($platform)"
  platform_step "$platform" "console/$platform/lint.sh" platform_lint
done

echo "lint: clang-format"
# The stand-ins for C++ library headers that a platform brings have no suffix.
formatted=('*.cpp' '*.h' 'console/*/include/*')
if [ -n "${BASE:-}" ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$BASE" -- "${formatted[@]}")
else
  mapfile -t files < <(git ls-files -- "${formatted[@]}")
fi
[ ${#files[@]} -eq 0 ] || clang-format --dry-run --Werror "${files[@]}" || failed=1
exit "$failed"

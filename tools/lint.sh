#!/usr/bin/env bash
# clang-tidy, cppcheck and clang-format over the program sources; any report
# fails. Formatting is checked on the files changed against BASE (default:
# every tracked source file).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
sources=(mangle/*.cpp console/*.cpp encoder/*.cpp decoder/*.cpp)

echo "lint: clang-tidy"
clang-tidy --quiet -p build/default "${sources[@]}" 2>/dev/null

echo "lint: cppcheck"
# Plain loops stay: the same sources build freestanding for DOS, without <algorithm>.
cppcheck --quiet --error-exitcode=1 --enable=warning,style,performance,portability \
  --inline-suppr --std=c++20 --language=c++ -I . \
  --suppress=missingIncludeSystem --suppress=unmatchedSuppression \
  --suppress=useStlAlgorithm "${sources[@]}" mangle/*.h console/*.h

echo "lint: clang-format"
if [ -n "${BASE:-}" ]; then
  mapfile -t files < <(git diff --name-only --diff-filter=d "$BASE" -- '*.cpp' '*.h')
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
[ ${#files[@]} -eq 0 ] || clang-format --dry-run --Werror "${files[@]}"

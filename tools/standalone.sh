#!/usr/bin/env bash
# The programs on a machine without GoogleTest: configuring says so and goes
# on, the build and a stripped install need only CMake and the compiler, and
# each installed program writes the exact bytes of one piped case. The test
# preset, on the other hand, must refuse to configure.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
hide_gtest=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON

echo "standalone: configure and build without GoogleTest"
cmake --preset default -B "$work/build" "$hide_gtest" >"$work/configure.log"
notes=$(grep -c 'GoogleTest' "$work/configure.log" || true)
[ "$notes" -eq 1 ] || { cat "$work/configure.log" >&2; echo "expected one line about GoogleTest" >&2; exit 1; }
grep 'GoogleTest' "$work/configure.log"
[ ! -e "$work/build/tests" ] || { echo "test folder configured without GoogleTest" >&2; exit 1; }
cmake --build "$work/build" -j "$(nproc)" >/dev/null

echo "standalone: cmake --install --strip"
cmake --install "$work/build" --prefix "$work/prefix" --strip >/dev/null
for program in teskaro unteskaro; do
  [ -x "$work/prefix/bin/$program" ] || { echo "not installed: bin/$program" >&2; exit 1; }
  if readelf -S "$work/prefix/bin/$program" | grep -qE '\.symtab|\.debug_'; then
    echo "installed $program is not stripped" >&2
    exit 1
  fi
done

# The smoke cases, byte for byte, against the installed programs.
source tools/smoke.sh
smoke "$work/prefix/bin"

echo "standalone: the test preset without GoogleTest"
if cmake --preset test -B "$work/test" "$hide_gtest" >"$work/test.log" 2>&1; then
  echo "the test preset configured without GoogleTest" >&2
  exit 1
fi
grep -q 'GoogleTest not found' "$work/test.log" || { cat "$work/test.log" >&2; exit 1; }
echo "standalone: ok"

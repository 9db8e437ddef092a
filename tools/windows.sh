#!/usr/bin/env bash
# Builds teskaro.exe and unteskaro.exe with mingw-w64, runs the shared cases
# under wine, in a wine prefix of its own that is removed afterwards, then
# types the typed-key cases into wine's console window on a private X display
# and reads back what a few runs there left in the console's cells.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null
ls -l build/windows/teskaro.exe build/windows/unteskaro.exe
cmake --preset default >/dev/null
cmake --build --preset default --target windows_tests windows_typed_tests >/dev/null

export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
# A server kept up from the start makes each later start take milliseconds.
wineserver -p
wineboot -i >/dev/null 2>&1
TESKARO_WINDOWS_DIR="$PWD/build/windows" build/default/tests/windows_tests
# The typed-key runner starts its own X display and wine prefix, and stops
# and removes them itself.
TESKARO_WINDOWS_DIR="$PWD/build/windows" build/default/tests/windows_typed_tests

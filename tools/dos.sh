#!/usr/bin/env bash
# Builds TESKARO.COM and UNTESKAR.COM and runs in DOSBox the shared cases,
# then the typed-key and the screen cases (these need nasm for their helpers).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset dos >/dev/null
cmake --build --preset dos >/dev/null
ls -l build/dos/TESKARO.COM build/dos/UNTESKAR.COM
cmake --preset default >/dev/null
cmake --build --preset default --target dos_tests >/dev/null
TESKARO_DOS_DIR="$PWD/build/dos" build/default/tests/dos_tests
if ! command -v nasm >/dev/null; then
  echo "dos.sh: nasm is not installed, so the typed-key and screen cases do not run" >&2
  exit 0
fi
cmake --build --preset default --target dos_typed_tests dos_screen_tests >/dev/null
TESKARO_DOS_DIR="$PWD/build/dos" build/default/tests/dos_typed_tests
TESKARO_DOS_DIR="$PWD/build/dos" build/default/tests/dos_screen_tests

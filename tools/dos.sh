#!/usr/bin/env bash
# Builds TESKARO.COM and UNTESKAR.COM and runs the shared cases in DOSBox.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset dos >/dev/null
cmake --build --preset dos >/dev/null
ls -l build/dos/TESKARO.COM build/dos/UNTESKAR.COM
cmake --preset default >/dev/null
cmake --build --preset default --target dos_tests >/dev/null
TESKARO_DOS_DIR="$PWD/build/dos" build/default/tests/dos_tests

#!/usr/bin/env bash
# What one whole run of each program costs, against the floor: a process that
# reads the same keys and writes the same bytes in one write, and nothing else.
# Prints figures; it asserts nothing. Needs valgrind, python3, gcc, g++.
#   bench/bench.sh            (ROUNDS=2000 rounds of wall time)
# Both sides run with an empty environment, so neither pays for the caller's.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-2000}

cmake --preset default >/dev/null
cmake --build --preset default --target teskaro unteskaro >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra bench/interleave.cpp -o "$work/interleave"

# Debian's valgrind is a script that sets LD_LIBRARY_PATH and more before it
# starts valgrind.bin; that work would land in both counts.
valgrind=$(command -v valgrind)
[ ! -x "$valgrind.bin" ] || valgrind=$valgrind.bin

printf 'WORKGROUP\r' >"$work/teskaro.in"
printf 'FHEPFCELEHFCEPFFFACACACACACACACA' >"$work/unteskaro.in"

# The floor is built the way CMake builds ours (RelWithDebInfo: -O2 -g), with
# the program's exact output baked in.
make_floor() {
  local name=$1
  python3 - "$work/$name.expected" "$work/${name}_floor.c" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
literal = ''.join('\\x%02x' % b for b in data)
open(sys.argv[2], 'w').write(f'''#include <unistd.h>
static const char out[] = "{literal}";
int main(void) {{
  char keys[256];
  while (read(0, keys, sizeof keys) > 0) {{}}
  return write(1, out, sizeof out - 1) == (long)(sizeof out - 1) ? 0 : 1;
}}
''')
PY
  gcc -O2 -g "$work/${name}_floor.c" -o "$work/${name}_floor"
}

instructions() {
  env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$1" <"$2" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

allocations() {
  env -i "$valgrind" --tool=memcheck "$1" <"$2" 2>&1 >/dev/null |
    sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p'
}

# Median of per-round ratios, each round one run of each, no shell between.
wall_ratio() {
  local ratio ours floor
  read -r ratio ours floor <<<"$("$work/interleave" "$rounds" "$3" "$1" "$2")"
  echo "$ratio ($ours us vs $floor us)"
}

stripped_size() {
  strip -o "$work/stripped" "$1"
  stat -c %s "$work/stripped"
}

printf '%-10s %12s %12s %6s %7s %-30s %9s\n' program instructions floor ratio allocs "wall ratio (ours vs floor)" stripped
for name in teskaro unteskaro; do
  program=build/default/$name
  "$program" <"$work/$name.in" >"$work/$name.expected"
  make_floor "$name"
  ours=$(instructions "$program" "$work/$name.in")
  floor=$(instructions "$work/${name}_floor" "$work/$name.in")
  ratio=$(python3 -c "print(f'{$ours / $floor:.3f}')")
  printf '%-10s %12s %12s %6s %7s %-30s %9s\n' "$name" "$ours" "$floor" "$ratio" \
    "$(allocations "$program" "$work/$name.in")" \
    "$(wall_ratio "$PWD/$program" "$work/${name}_floor" "$work/$name.in")" \
    "$(stripped_size "$program")"
done

for com in build/dos/TESKARO.COM build/dos/UNTESKAR.COM; do
  [ -f "$com" ] && printf '%-14s %6s bytes\n' "$(basename "$com")" "$(stat -c %s "$com")"
done
exit 0

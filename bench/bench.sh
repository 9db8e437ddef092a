#!/usr/bin/env bash
# What one whole run of each program costs, against the floor: a process that
# reads the same keys and writes the same bytes in one write, and nothing else.
# Prints figures; it asserts nothing. Needs valgrind, hyperfine, python3, gcc.
#   bench/bench.sh            (ROUNDS=10 interleaved hyperfine rounds)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${ROUNDS:-10}

cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" <"$2" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

allocations() {
  valgrind --tool=memcheck "$1" <"$2" 2>&1 >/dev/null |
    sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p'
}

# Mean wall time of each, from rounds that alternate ours and the floor's.
wall_ratio() {
  local ours=$1 floor=$2 input=$3
  for round in $(seq "$rounds"); do
    hyperfine --style none --warmup 5 --runs 40 --export-json "$work/round$round.json" \
      "$ours < $input" "$floor < $input" >/dev/null 2>&1
  done
  python3 - "$work"/round*.json <<'PY'
import json, sys
ours = floor = 0.0
for path in sys.argv[1:]:
    results = json.load(open(path))['results']
    ours += results[0]['mean']
    floor += results[1]['mean']
print(f'{ours / floor:.2f} ({ours / len(sys.argv[1:]) * 1e6:.0f} us vs {floor / len(sys.argv[1:]) * 1e6:.0f} us)')
PY
  rm -f "$work"/round*.json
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

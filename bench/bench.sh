#!/usr/bin/env bash
# What one whole run of each shipped Linux program costs, against the floor:
# a process that reads the same keys and writes the same bytes in one write,
# and nothing else, built the same way. Then how long each takes to show its
# prompt at a pseudo-terminal, against a floor that writes the same screen in
# one write, and the size of every shipped binary. Prints figures; it asserts
# nothing. Needs valgrind, python3, gcc, g++, musl-tools and what
# tools/release.sh needs.
#   bench/bench.sh            (makes the release of the last commit first)
#   bench/bench.sh FOLDER     (measures the release already in FOLDER)
# ROUNDS=2000 rounds of wall time. Both sides run with an empty environment
# (at the pseudo-terminal only TERM=xterm), so neither pays for the caller's.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/texts.sh
rounds=${ROUNDS:-2000}
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
release=${1:-}
if [ -z "$release" ]; then
  release=$work/release
  tools/release.sh "$release" >/dev/null
fi
version=$(sed -n 's/.*  teskaro-\([0-9.]*\)\.tar\.gz$/\1/p' "$release/SHA256SUMS")
[ -n "$version" ] || { echo "bench: no release in $release" >&2; exit 1; }

# The binaries as the packages hold them.
dpkg-deb -x "$release/teskaro_${version}-1_amd64.deb" "$work/deb"
tar -xzf "$release/teskaro-$version-linux-x86_64.tar.gz" -C "$work"
mv "$work/teskaro-$version-linux-x86_64" "$work/static"
unzip -q "$release/teskaro-$version-win64.zip" '*.exe' -d "$work/windows"
unzip -q -j "$release/TESKARO.ZIP" 'BIN/*' -d "$work/dos"
g++ -std=c++20 -O2 -Wall -Wextra bench/interleave.cpp -o "$work/interleave"

# Debian's valgrind is a script that sets LD_LIBRARY_PATH and more before it
# starts valgrind.bin; that work would land in both counts.
valgrind=$(command -v valgrind)
[ ! -x "$valgrind.bin" ] || valgrind=$valgrind.bin

printf 'WORKGROUP\r' >"$work/teskaro.in"
printf 'FHEPFCELEHFCEPFFFACACACACACACACA' >"$work/unteskaro.in"

# The floor of each build: the Debian package's flags, dynamic against glibc
# or static against musl, with the program's exact output baked in.
flags=$(cd "$work" && echo "$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "$(dpkg-buildflags --get LDFLAGS)")
# make_floor NAME BUILD OUTPUT KIND: KIND run reads every key, then writes
# OUTPUT; KIND prompt writes it at once, then waits for keys.
make_floor() {
  local name=$1 build=$2 kind=$4 compiler
  python3 - "$3" "$work/${name}_${kind}_floor.c" "$kind" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
literal = ''.join('\\x%02x' % b for b in data)
write = 'write(1, out, sizeof out - 1) == (long)(sizeof out - 1)'
if sys.argv[3] == 'run':
    body = f'while (read(0, keys, sizeof keys) > 0) {{}}\n  return {write} ? 0 : 1;'
else:
    body = f'if (!({write})) return 1;\n  while (read(0, keys, sizeof keys) > 0) {{}}\n  return 0;'
open(sys.argv[2], 'w').write(f'''#include <unistd.h>
static const char out[] = "{literal}";
int main(void) {{
  char keys[256];
  {body}
}}
''')
PY
  compiler=gcc
  [ "$build" = deb ] || compiler="musl-gcc -static"
  # shellcheck disable=SC2086 # the flags are words
  $compiler $flags "$work/${name}_${kind}_floor.c" -o "$work/${name}_${kind}_floor_$build"
  strip "$work/${name}_${kind}_floor_$build"
}

instructions() {
  env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null "$1" <"$2" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# valgrind finds malloc only through the dynamic loader, so a static
# program's allocations cannot be counted; the sources are the same.
allocations() {
  [ "$3" = deb ] || { echo "-"; return; }
  env -i "$valgrind" --tool=memcheck "$1" <"$2" 2>&1 >/dev/null |
    sed -n 's/.*total heap usage: \([0-9,]*\) allocs.*/\1/p'
}

# Median of per-round ratios, each round one run of each, no shell between.
# The arguments are interleave's.
wall_ratio() {
  local ratio ours floor
  read -r ratio ours floor <<<"$("$work/interleave" "$@")"
  echo "$ratio ($ours us vs $floor us)"
}

# The program as its package holds it.
shipped() {
  if [ "$2" = deb ]; then echo "$work/deb/usr/bin/$1"; else echo "$work/static/$1"; fi
}

row='%-18s %12s %10s %6s %7s %-28s\n'
# shellcheck disable=SC2059 # the format is the row's
printf "$row" program instructions floor ratio allocs "wall ratio (ours vs floor)"
for build in deb static; do
  for name in teskaro unteskaro; do
    program=$(shipped "$name" "$build")
    "$program" <"$work/$name.in" >"$work/$name.expected"
    make_floor "$name" "$build" "$work/$name.expected" run
    floor=$work/${name}_run_floor_$build
    ours=$(instructions "$program" "$work/$name.in")
    base=$(instructions "$floor" "$work/$name.in")
    # shellcheck disable=SC2059
    printf "$row" "$name ($build)" "$ours" "$base" "$(python3 -c "print(f'{$ours / $base:.3f}')")" \
      "$(allocations "$program" "$work/$name.in" "$build")" \
      "$(wall_ratio "$rounds" "$work/$name.in" "$program" "$floor")"
  done
done

# The screen up to the prompt as the terminal's side reads it; the floor
# writes it back as the program wrote it, before the terminal turned each
# line end into CR LF.
prompt_floor() {
  local program=$1 name=$2 build=$3 text=$4
  "$work/interleave" --screen "$text" "$program" >"$work/$name.screen"
  python3 -c 'import sys; b = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(b.replace(b"\r\n", b"\n"))' "$work/$name.screen" "$work/$name.prompt"
  make_floor "$name" "$build" "$work/$name.prompt" prompt
  "$work/interleave" --screen "$text" "$work/${name}_prompt_floor_$build" |
    cmp -s - "$work/$name.screen" || { echo "bench: the floor of $name shows another screen" >&2; return 1; }
}

echo
echo "time to the prompt at a pseudo-terminal (TERM=xterm), from fork to its last byte:"
prompt_row='%-18s %-28s\n'
# shellcheck disable=SC2059 # the format is the row's
printf "$prompt_row" program "wall ratio (ours vs floor)"
for build in deb static; do
  for name in teskaro unteskaro; do
    program=$(shipped "$name" "$build")
    prompt=kEncoderPrompt
    [ "$name" = teskaro ] || prompt=kDecoderPrompt
    text=$(text "$prompt")
    text=${text##*$'\n'}
    prompt_floor "$program" "$name" "$build" "$text"
    # shellcheck disable=SC2059
    printf "$prompt_row" "$name ($build)" \
      "$(wall_ratio --prompt "$rounds" "$text" "$program" "$work/${name}_prompt_floor_$build")"
  done
done

echo
echo "shipped binaries:"
for binary in "$work"/deb/usr/bin/* "$work"/static/teskaro "$work"/static/unteskaro \
  "$work"/windows/*.exe "$work"/dos/*.COM; do
  printf '  %-22s %7s bytes\n' "${binary#"$work"/}" "$(stat -c %s "$binary")"
done

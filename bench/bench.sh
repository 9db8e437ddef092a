#!/usr/bin/env bash
# What one whole run of each shipped Linux program costs, against the floor:
# a process that reads the same keys and writes the same bytes in one write,
# and nothing else, built the same way. Then how long each takes to show its
# prompt at a pseudo-terminal, against a floor that writes the same screen in
# one write; how long each takes from the last key of its entry to its exit
# there, with the keys typed before it starts and after its prompt, against a
# floor that reads the same keys; and the size of every shipped binary.
# Prints figures; it asserts nothing. Needs valgrind, python3, gcc, g++,
# musl-tools and what tools/release.sh needs.
#   bench/bench.sh            (makes the release of the last commit first)
#   bench/bench.sh FOLDER     (measures the release already in FOLDER)
# ROUNDS=2000 rounds of wall time, AFTER_ROUNDS=20 of an entry typed after
# the prompt, which waits for answers that never come. Both sides run with an
# empty environment (at the pseudo-terminal only TERM=xterm), so neither pays
# for the caller's.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/texts.sh
rounds=${ROUNDS:-2000}
after_rounds=${AFTER_ROUNDS:-20}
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

# The floor of each build: the Debian package's flags (every hardening
# feature, immediate binding among them, as the release's), dynamic against
# glibc or static against musl, with the program's exact output baked in.
flags=$(cd "$work" && export DEB_BUILD_MAINT_OPTIONS=hardening=+all && echo "$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "$(dpkg-buildflags --get LDFLAGS)")
# make_floor NAME BUILD KIND ARGS...: KIND run OUTPUT reads every key, then
# writes OUTPUT; prompt OUTPUT writes it at once, then waits for keys; keys
# COUNT FIRST REST takes the terminal as the programs do, writes FIRST (if it
# holds anything), reads COUNT keys, writes REST and gives the terminal back.
make_floor() {
  local name=$1 build=$2 kind=$3 compiler
  shift 3
  python3 - "$work/${name}_${kind}_floor.c" "$kind" "$@" <<'PY'
import sys
def literal(path):
    return ''.join('\\x%02x' % b for b in open(path, 'rb').read())
def write(name):
    return f'write(1, {name}, sizeof {name} - 1) == (long)(sizeof {name} - 1)'
kind = sys.argv[2]
if kind == 'keys':
    head = f'''#include <termios.h>
#include <unistd.h>
static const char first[] = "{literal(sys.argv[4])}";
static const char out[] = "{literal(sys.argv[5])}";'''
    body = f'''struct termios saved, raw;
  if (tcgetattr(0, &saved) != 0) return 1;
  raw = saved;
  raw.c_iflag &= ~(tcflag_t)(ICRNL | IXON);
  raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(0, TCSANOW, &raw) != 0) return 1;
  if (sizeof first > 1 && !({write('first')})) return 1;
  char keys[256];
  for (long got = 0, n; got < {int(sys.argv[3])}; got += n)
    if ((n = read(0, keys, sizeof keys)) <= 0) return 1;
  int written = {write('out')};
  tcsetattr(0, TCSANOW, &saved);
  return written ? 0 : 1;'''
else:
    head = f'''#include <unistd.h>
static const char out[] = "{literal(sys.argv[3])}";'''
    if kind == 'run':
        body = f'''char keys[256];
  while (read(0, keys, sizeof keys) > 0) {{}}
  return {write('out')} ? 0 : 1;'''
    else:
        body = f'''char keys[256];
  if (!({write('out')})) return 1;
  while (read(0, keys, sizeof keys) > 0) {{}}
  return 0;'''
open(sys.argv[1], 'w').write(f'''{head}
int main(void) {{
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
    make_floor "$name" "$build" run "$work/$name.expected"
    floor=$work/${name}_run_floor_$build
    ours=$(instructions "$program" "$work/$name.in")
    base=$(instructions "$floor" "$work/$name.in")
    # shellcheck disable=SC2059
    printf "$row" "$name ($build)" "$ours" "$base" "$(python3 -c "print(f'{$ours / $base:.3f}')")" \
      "$(allocations "$program" "$work/$name.in" "$build")" \
      "$(wall_ratio "$rounds" "$work/$name.in" "$program" "$floor")"
  done
done

# What the terminal's side read, as the program wrote it: before the
# terminal turned each line end into CR LF. A floor writes it back so.
as_written() {
  python3 -c 'import sys; b = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(b.replace(b"\r\n", b"\n"))' "$1" "$2"
}

# same_screen WHAT FLOOR PROGRAM INTERLEAVE_ARGS...: the floor shows what the
# program showed.
same_screen() {
  local what=$1 floor=$2 program=$3
  shift 3
  cmp -s <("$work/interleave" "$@" "$floor") <("$work/interleave" "$@" "$program") ||
    { echo "bench: the floor of $what shows another screen" >&2; return 1; }
}

# The screen up to the prompt as the terminal's side reads it.
prompt_floor() {
  local program=$1 name=$2 build=$3 text=$4
  "$work/interleave" --screen "$text" "$program" >"$work/$name.screen"
  as_written "$work/$name.screen" "$work/$name.prompt"
  make_floor "$name" "$build" prompt "$work/$name.prompt"
  same_screen "$name" "$work/${name}_prompt_floor_$build" "$program" --screen "$text"
}

# The floors of an entry: one whose keys were all typed before it started,
# which writes the program's whole screen at once; and one whose keys come
# once the prompt shows, which writes the screen up to it, reads them and
# writes the rest.
keys_floors() {
  local program=$1 name=$2 build=$3 text=$4 keys=$5
  : >"$work/nothing"
  "$work/interleave" --screen-ahead "$keys" "$program" >"$work/$name.ahead_screen"
  as_written "$work/$name.ahead_screen" "$work/$name.ahead"
  make_floor "${name}_ahead" "$build" keys "${#keys}" "$work/nothing" "$work/$name.ahead"
  same_screen "$name" "$work/${name}_ahead_keys_floor_$build" "$program" --screen-ahead "$keys"
  "$work/interleave" --screen-after "$text" "$keys" "$program" >"$work/$name.after_screen"
  as_written "$work/$name.after_screen" "$work/$name.after"
  make_floor "${name}_after" "$build" keys "${#keys}" "$work/$name.prompt" "$work/$name.after"
  same_screen "$name" "$work/${name}_after_keys_floor_$build" "$program" --screen "$text"
  same_screen "$name" "$work/${name}_after_keys_floor_$build" "$program" \
    --screen-after "$text" "$keys"
}

prompt_text() {
  local prompt=kEncoderPrompt text
  [ "$1" = teskaro ] || prompt=kDecoderPrompt
  text=$(text "$prompt")
  echo "${text##*$'\n'}"
}

# At TERM=dumb nothing but text is written; at TERM=xterm the terminal is
# asked what it is. Each floor writes the screen its program wrote.
for term in dumb xterm; do
  echo
  echo "time to the prompt at a pseudo-terminal (TERM=$term), from fork to its last byte:"
  prompt_row='%-18s %-28s\n'
  # shellcheck disable=SC2059 # the format is the row's
  printf "$prompt_row" program "wall ratio (ours vs floor)"
  for build in deb static; do
    for name in teskaro unteskaro; do
      program=$(shipped "$name" "$build")
      text=$(prompt_text "$name")
      BENCH_TERM=$term prompt_floor "$program" "$name" "$build" "$text"
      # shellcheck disable=SC2059
      printf "$prompt_row" "$name ($build)" \
        "$(BENCH_TERM=$term wall_ratio --prompt "$rounds" "$text" "$program" \
          "$work/${name}_prompt_floor_$build")"
    done
  done
done
for build in deb static; do
  for name in teskaro unteskaro; do
    keys_floors "$(shipped "$name" "$build")" "$name" "$build" "$(prompt_text "$name")" \
      "$(cat "$work/$name.in")"
  done
done

echo
echo "from the last key to the exit at a pseudo-terminal (TERM=xterm) that answers nothing;"
echo "keys typed before the start (from fork), and after the prompt ($after_rounds rounds):"
keys_row='%-18s %-30s %-36s\n'
# shellcheck disable=SC2059 # the format is the row's
printf "$keys_row" program "typed before (ours vs floor)" "typed after (ours vs floor)"
for build in deb static; do
  for name in teskaro unteskaro; do
    program=$(shipped "$name" "$build")
    keys=$(cat "$work/$name.in")
    # shellcheck disable=SC2059
    printf "$keys_row" "$name ($build)" \
      "$(wall_ratio --ahead "$rounds" "$keys" "$program" "$work/${name}_ahead_keys_floor_$build")" \
      "$(wall_ratio --after "$after_rounds" "$(prompt_text "$name")" "$keys" "$program" \
        "$work/${name}_after_keys_floor_$build")"
  done
done

echo
echo "shipped binaries:"
for binary in "$work"/deb/usr/bin/* "$work"/static/teskaro "$work"/static/unteskaro \
  "$work"/windows/*.exe "$work"/dos/*.COM; do
  printf '  %-22s %7s bytes\n' "${binary#"$work"/}" "$(stat -c %s "$binary")"
done

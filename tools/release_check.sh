#!/usr/bin/env bash
# Checks tools/release.sh: three runs give the same bytes (the third from the
# unpacked source archive, without git) and the source archive holds the
# tracked files; then each platform's packaging/<platform>/check.sh checks
# its release files: their layout and texts, and the programs taken out of
# them on the platform's cases.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export LC_ALL=C

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "release check: $*" >&2
  exit 1
}

commit=$(git -C "$root" rev-parse HEAD)
source "$root/tools/version.sh"
version=$(git -C "$root" show "$commit:CMakeLists.txt" | project_version)
[ -n "$version" ] || fail "no version in project() of CMakeLists.txt"
source "$root/tools/platforms.sh"
missing=()
# git for the clones; mmdebstrap and lintian for the Debian package's build
# from its source, in a new Debian.
for need in git:git mmdebstrap:mmdebstrap lintian:lintian; do
  command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
for platform in "${platforms[@]}"; do
  read -r -a lacking <<<"$(platform_missing "$platform" test release check)"
  missing+=("${lacking[@]}")
done
[ ${#missing[@]} -eq 0 ] ||
  fail "needs the Debian packages $(printf '%s\n' "${missing[@]}" | sort -u | paste -sd ' ' -)"

echo "release check: first run"
"$root/tools/release.sh" "$work/first" >/dev/null
# The second run: from a clone in another folder, later, in another time
# zone and with another umask.
echo "release check: second run, from a clone"
git clone -q --no-checkout "$root" "$work/clone"
git -C "$work/clone" checkout -q --detach "$commit"
sleep 2
(umask 077 && TZ=Pacific/Auckland "$work/clone/tools/release.sh" "$work/second" >/dev/null)
same_sums() {
  cmp -s "$work/first/SHA256SUMS" "$work/$1/SHA256SUMS" ||
    { diff "$work/first/SHA256SUMS" "$work/$1/SHA256SUMS" >&2; fail "$2"; }
}
same_sums second "the run from the clone differs"
# The third: from the source archive, unpacked with another umask, where git
# fails as if it were not installed.
echo "release check: third run, from the unpacked source archive"
mkdir "$work/unpacked" "$work/nogit"
(umask 077 && tar -xzf "$work/first/teskaro-$version.tar.gz" -C "$work/unpacked")
printf '#!/bin/sh\nexit 127\n' >"$work/nogit/git"
chmod 755 "$work/nogit/git"
PATH=$work/nogit:$PATH "$work/unpacked/teskaro-$version/tools/release.sh" "$work/third" >/dev/null
same_sums third "the run from the unpacked source archive differs"
grep -q "  teskaro-$version.tar.gz\$" "$work/first/SHA256SUMS" || fail "SHA256SUMS lacks the source archive"
(cd "$work/first" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"
dist=$work/first

echo "release check: source archive"
tar -tzf "$dist/teskaro-$version.tar.gz" | grep -v '/$' | sort >"$work/tar.list"
{ git -C "$root" ls-tree -r --name-only "$commit" && echo MANIFEST; } |
  sed "s|^|teskaro-$version/|" | sort >"$work/git.list"
cmp -s "$work/tar.list" "$work/git.list" ||
  { diff "$work/git.list" "$work/tar.list" >&2; fail "the source archive is not the tracked files"; }

# A platform's release file, listed in SHA256SUMS.
released() {
  grep -q "  $1\$" "$dist/SHA256SUMS" || fail "SHA256SUMS lacks $1"
}
# A static build's archive, NAME.tar.gz, unpacked into $work/NAME: both
# programs, their manual pages and a README, and each program statically
# linked for the PROCESSOR that file(1) names.
#   check_static_archive NAME PROCESSOR
check_static_archive() {
  local name=$1 processor=$2 program
  tar -xzf "$dist/$name.tar.gz" -C "$work"
  (cd "$work/$name" && find . -type f | sed 's|^\./||' | sort) >"$work/static.list"
  printf '%s\n' README teskaro teskaro.1 unteskaro unteskaro.1 >"$work/static.expected"
  cmp -s "$work/static.list" "$work/static.expected" ||
    { diff "$work/static.expected" "$work/static.list" >&2; fail "$name.tar.gz has other members"; }
  for program in teskaro unteskaro; do
    file "$work/$name/$program" | grep -q "$processor, .*statically linked" ||
      fail "$name/$program is not a static $processor program: $(file -b "$work/$name/$program")"
  done
}
# Deflate or stored (incompressible data), the two methods that every unzip
# reads, down to a PC's.
check_methods() {
  zipinfo "$1" | awk 'NF >= 9 && $1 ~ /^[-d]/ && $6 !~ /^(def[NXFS]|stor)$/ { print; bad = 1 }
    END { exit bad }' || fail "$1: members neither deflated nor stored"
}
# What a user reads with TYPE at a PC's prompt: every line ends in CR LF and fits
# 80 columns, no overstrikes are left from mandoc, no byte pair would show
# as two code page 437 glyphs where UTF-8 meant one, and nothing speaks of
# building or of a terminal's signals.
check_type_text() {
  unzip -p "$1" "$2" >"$work/text"
  [ -s "$work/text" ] || fail "$2 is empty"
  if grep -q $'[^\r]$\|^$\|\x08' "$work/text"; then fail "$2 is not plain text with CR LF"; fi
  if grep -aqP '[\xc2-\xf4][\x80-\xbf]' "$work/text"; then fail "$2 holds UTF-8"; fi
  tr -d '\r' <"$work/text" | awk -v name="$2" 'length > 80 { print name ":" NR ": over 80 columns"; bad = 1 }
    END { exit bad }' >&2 || fail "$2 has lines over 80 columns"
  if grep -aiwE 'cmake|utf-8|kill' "$work/text" >&2; then fail "$2 speaks of the above"; fi
}

# A GoogleTest program's cases in SHARDS parts side by side, for cases that
# mostly wait (on a terminal, an emulator); each part's output goes to
# LOG.N, and the failing parts' are shown.
#   sharded SHARDS LOG PROGRAM [ARGUMENT...]
sharded() {
  local shards=$1 log=$2 shard failed=0
  local pids=()
  shift 2
  for ((shard = 0; shard < shards; shard++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$@" >"$log.$shard" 2>&1 &
    pids+=($!)
  done
  for shard in "${!pids[@]}"; do
    wait "${pids[$shard]}" || { cat "$log.$shard" >&2; failed=1; }
  done
  return "$failed"
}

# The shared cases, by a platform's runners (in the tree of its preset of its
# name), against the programs taken out of its package; in RUNNER_SHARDS
# parts side by side where the platform's step says they may.
runners() {
  local platform=$1 folder=$2
  shift 2
  (cd "$root" && cmake --preset "$platform" >"$work/build.log" 2>&1 &&
    cmake --build --preset "$platform" >>"$work/build.log" 2>&1) ||
    { cat "$work/build.log" >&2; fail "the $platform runners do not build"; }
  for runner in "$@"; do
    sharded "${RUNNER_SHARDS:-1}" "$work/cases.log" env TESKARO_PROGRAMS="$folder" \
      "$root/build/$platform/runners/tests/$platform/$runner" --gtest_brief=1 ||
      fail "$runner fails against the packaged programs"
  done
}

for platform in "${platforms[@]}"; do
  platform_step "$platform" "packaging/$platform/check.sh" platform_check
done

echo "release check: ok"

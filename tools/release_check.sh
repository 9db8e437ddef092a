#!/usr/bin/env bash
# Checks tools/release.sh: three runs give the same bytes (the third from the
# unpacked source archive, without git), the FreeDOS package has the layout
# and metadata FreeDOS expects, the DOS and Windows texts are plain text for
# their users, the Linux programs of the release pass the piped and
# pseudo-terminal cases, and the programs taken out of the FreeDOS and
# Windows packages pass the shared cases in DOSBox and under wine, run by
# their platforms' own runners.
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
version=$(git -C "$root" show "$commit:CMakeLists.txt" | tr '\n' ' ' |
  sed -n 's/.*project( *teskaro[^)]*VERSION *\([0-9][0-9.]*\).*/\1/p')
[ -n "$version" ] || fail "no version in project() of CMakeLists.txt"
files=("teskaro_${version}-1_amd64.deb" "teskaro-$version-linux-x86_64.tar.gz"
  "teskaro-$version.tar.gz" TESKARO.ZIP "teskaro-$version-win64.zip")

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
for file in "${files[@]}"; do
  grep -q "  $file\$" "$work/first/SHA256SUMS" || fail "SHA256SUMS lacks $file"
done
(cd "$work/first" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"
dist=$work/first

echo "release check: source archive"
tar -tzf "$dist/teskaro-$version.tar.gz" | grep -v '/$' | sort >"$work/tar.list"
{ git -C "$root" ls-tree -r --name-only "$commit" && echo MANIFEST; } |
  sed "s|^|teskaro-$version/|" | sort >"$work/git.list"
cmp -s "$work/tar.list" "$work/git.list" ||
  { diff "$work/git.list" "$work/tar.list" >&2; fail "the source archive is not the tracked files"; }

# Deflate or stored (incompressible data), the two methods every DOS unzip reads.
check_methods() {
  zipinfo "$1" | awk 'NF >= 9 && $1 ~ /^[-d]/ && $6 !~ /^(def[NXFS]|stor)$/ { print; bad = 1 }
    END { exit bad }' || fail "$1: members neither deflated nor stored"
}
# What a DOS or cmd user reads with TYPE: every line ends in CR LF and fits
# 80 columns, no overstrikes are left from mandoc, no byte pair would show
# as two code page 437 glyphs where UTF-8 meant one, and nothing speaks of
# building or of a POSIX terminal.
check_dos_text() {
  unzip -p "$1" "$2" >"$work/text"
  [ -s "$work/text" ] || fail "$2 is empty"
  if grep -q $'[^\r]$\|^$\|\x08' "$work/text"; then fail "$2 is not plain text with CR LF"; fi
  if grep -aqP '[\xc2-\xf4][\x80-\xbf]' "$work/text"; then fail "$2 holds UTF-8"; fi
  tr -d '\r' <"$work/text" | awk -v name="$2" 'length > 80 { print name ":" NR ": over 80 columns"; bad = 1 }
    END { exit bad }' >&2 || fail "$2 has lines over 80 columns"
  if grep -aiwE 'cmake|utf-8|kill' "$work/text" >&2; then fail "$2 speaks of the above"; fi
}

# The shared cases, by each platform's runners, against the programs taken
# out of its package; the runners come with the platform's build.
runners() {
  local platform=$1 folder=$2
  shift 2
  (cd "$root" && cmake --preset "$platform" >"$work/build.log" 2>&1 &&
    cmake --build --preset "$platform" >>"$work/build.log" 2>&1) ||
    { cat "$work/build.log" >&2; fail "the $platform runners do not build"; }
  for runner in "$@"; do
    TESKARO_PROGRAMS=$folder "$root/build/$platform/runners/tests/$platform/$runner" \
      --gtest_brief=1 >"$work/cases.log" 2>&1 ||
      { cat "$work/cases.log" >&2; fail "$runner fails against the packaged programs"; }
  done
}

# Each platform of tools/platforms.sh checks its packages.
check_posix() {
  echo "release check: static Linux programs"
  static=teskaro-$version-linux-x86_64
  tar -xzf "$dist/$static.tar.gz" -C "$work"
  (cd "$work/$static" && find . -type f | sed 's|^\./||' | sort) >"$work/static.list"
  printf '%s\n' README teskaro teskaro.1 unteskaro unteskaro.1 >"$work/static.expected"
  cmp -s "$work/static.list" "$work/static.expected" ||
    { diff "$work/static.expected" "$work/static.list" >&2; fail "$static.tar.gz has other members"; }
  for program in teskaro unteskaro; do
    file "$work/$static/$program" | grep -q 'statically linked' ||
      fail "$static/$program is not statically linked: $(file -b "$work/$static/$program")"
  done

  echo "release check: Debian package programs"
  dpkg-deb -x "$dist/teskaro_${version}-1_amd64.deb" "$work/deb"
  [ "$(dpkg-deb --field "$dist/teskaro_${version}-1_amd64.deb" Version)" = "$version-1" ] ||
    fail "the Debian package's version is not $version-1"

  # The piped and pseudo-terminal cases, and the screen in tmux, against the
  # very programs shipped.
  echo "release check: the program cases against the shipped Linux programs"
  (cd "$root" && cmake --preset test >"$work/build.log" 2>&1 &&
    cmake --build --preset test --target program_tests >>"$work/build.log" 2>&1) ||
    { cat "$work/build.log" >&2; fail "the program cases do not build"; }
  for folder in "$work/$static" "$work/deb/usr/bin"; do
    TESKARO_PROGRAMS=$folder "$root/build/test/tests/posix/program_tests" --gtest_brief=1 >"$work/cases.log" 2>&1 ||
      { cat "$work/cases.log" >&2; fail "the program cases fail against $folder"; }
    bash "$root/tests/posix/screen_test.sh" "$folder/teskaro" "$folder/unteskaro" >"$work/screen.log" 2>&1 ||
      { cat "$work/screen.log" >&2; fail "the screen test fails against $folder"; }
  done
}

check_dos() {
  echo "release check: FreeDOS package"
  zip=$dist/TESKARO.ZIP
  check_methods "$zip"
  unzip -Z1 "$zip" >"$work/dos.list"
  name83='[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?'
  if grep -Evx "($name83/)*$name83" "$work/dos.list"; then fail "members above are not 8.3 names"; fi
  printf '%s\n' APPINFO/TESKARO.LSM BIN/TESKARO.COM BIN/UNTESKAR.COM DOC/TESKARO/README.TXT \
    DOC/TESKARO/TESKARO.TXT DOC/TESKARO/UNTESKAR.TXT SOURCE/TESKARO/SOURCES.ZIP >"$work/dos.expected"
  cmp -s "$work/dos.list" "$work/dos.expected" ||
    { diff "$work/dos.expected" "$work/dos.list" >&2; fail "TESKARO.ZIP has another layout"; }
  for text in APPINFO/TESKARO.LSM DOC/TESKARO/README.TXT DOC/TESKARO/TESKARO.TXT \
    DOC/TESKARO/UNTESKAR.TXT; do
    check_dos_text "$zip" "$text"
    grep -q '386 or later' "$work/text" || fail "$text does not say that a 386 is needed"
  done
  unzip -p "$zip" APPINFO/TESKARO.LSM | tr -d '\r' >"$work/lsm"
  [ "$(head -n 1 "$work/lsm")" = Begin3 ] || fail "the LSM does not begin with Begin3"
  [ "$(tail -n 1 "$work/lsm")" = End ] || fail "the LSM does not end with End"
  for field in Title Version Entered-date Description Keywords Author Maintained-by Platforms \
    Copying-policy; do
    [ "$(grep -c "^$field: *[^ ]" "$work/lsm")" = 1 ] || fail "the LSM needs one $field: line"
  done
  grep -qx "Version: *$version" "$work/lsm" || fail "the LSM's version is not $version"
  grep -qx "Platforms: *DOS" "$work/lsm" || fail "the LSM's platform is not DOS"
  unzip -p "$zip" SOURCE/TESKARO/SOURCES.ZIP >"$work/SOURCES.ZIP"
  check_methods "$work/SOURCES.ZIP"
  unzip -Z1 "$work/SOURCES.ZIP" | sort >"$work/sources.list"
  cmp -s "$work/sources.list" "$work/git.list" || fail "SOURCES.ZIP is not the tracked files"

  echo "release check: FreeDOS package programs in DOSBox"
  unzip -q -j "$zip" BIN/TESKARO.COM BIN/UNTESKAR.COM -d "$work/dos"
  runners dos "$work/dos" dos_tests
}

check_windows() {
  echo "release check: Windows zip"
  winzip=$dist/teskaro-$version-win64.zip
  check_methods "$winzip"
  printf '%s\n' README.txt teskaro.exe teskaro.txt unteskaro.exe unteskaro.txt >"$work/win.expected"
  unzip -Z1 "$winzip" >"$work/win.list"
  cmp -s "$work/win.list" "$work/win.expected" ||
    { diff "$work/win.expected" "$work/win.list" >&2; fail "the Windows zip has other members"; }
  for text in README.txt teskaro.txt unteskaro.txt; do
    check_dos_text "$winzip" "$text"
  done
  unzip -q "$winzip" teskaro.exe unteskaro.exe -d "$work/windows"
  for exe in teskaro.exe unteskaro.exe; do
    if x86_64-w64-mingw32-objdump -h "$work/windows/$exe" | grep -F .debug >&2; then
      fail "$exe keeps the debugging sections above"
    fi
  done

  echo "release check: Windows programs under wine"
  runners windows "$work/windows" windows_tests
}

# shellcheck source=tools/platforms.sh
source "$root/tools/platforms.sh"
for platform in "${platforms[@]}"; do "check_$platform"; done

echo "release check: ok"

#!/usr/bin/env bash
# Checks tools/release.sh: three runs give the same bytes (the third from the
# unpacked source archive, without git), the FreeDOS package has the layout
# and metadata FreeDOS expects, the DOS and Windows texts are plain text for
# their users, the Linux programs of the release pass the piped and
# pseudo-terminal cases, and the programs taken out of the FreeDOS and
# Windows packages give the exact bytes of a piped case in DOSBox and under
# wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export LC_ALL=C

work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all
cleanup() {
  # Only the server of this prefix, which this script started.
  if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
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
  TESKARO_PROGRAMS=$folder "$root/build/test/tests/program_tests" --gtest_brief=1 >"$work/cases.log" 2>&1 ||
    { cat "$work/cases.log" >&2; fail "the program cases fail against $folder"; }
  bash "$root/tests/screen_test.sh" "$folder/teskaro" "$folder/unteskaro" >"$work/screen.log" 2>&1 ||
    { cat "$work/screen.log" >&2; fail "the screen test fails against $folder"; }
done

# One piped case per program for DOSBox and wine: RFC 1001's name FRED, its mangle, and back.
mangle=EGFCEFEECACACACACACACACACACACACA
printf 'fred\r' >"$work/in1"
printf '%s' "$mangle" >"$work/in2"
printf 'Enter NetBIOS name: fred \n\nMangled : %s' "$mangle" >"$work/expected1"
printf '\nEnter the 32 characters of the mangle: %s\nFRED%12s\nRegistered with the Server Service [20h]' \
  "$mangle" '' >"$work/expected2"
for n in 1 2; do sed 's/$/\r/' "$work/expected$n" | head -c -1 >"$work/expected$n.crlf"; done
check_output() {
  cmp -s "$2" "$3" || { od -c "$2" >&2; fail "$1 wrote other bytes than $3"; }
}

echo "release check: FreeDOS package programs in DOSBox"
dosbox=$work/dosbox
mkdir -p "$dosbox/home"
unzip -q -j "$zip" BIN/TESKARO.COM BIN/UNTESKAR.COM -d "$dosbox"
cp "$work/in1" "$dosbox/IN1.TXT"
cp "$work/in2" "$dosbox/IN2.TXT"
cat >"$dosbox/dosbox.conf" <<EOF
[sdl]
output=surface
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[midi]
mpu401=none
mididevice=none
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
[dos]
xms=false
ems=false
umb=false
[autoexec]
mount c "$dosbox"
c:
TESKARO.COM < IN1.TXT > OUT1.TXT
UNTESKAR.COM < IN2.TXT > OUT2.TXT
exit
EOF
(cd "$dosbox" && HOME=$dosbox/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 120 dosbox -conf dosbox.conf >dosbox.log 2>&1 </dev/null) ||
  { cat "$dosbox/dosbox.log" >&2; fail "DOSBox failed"; }
for n in 1 2; do [ -f "$dosbox/OUT$n.TXT" ] || fail "DOSBox did not run case $n"; done
check_output TESKARO.COM "$dosbox/OUT1.TXT" "$work/expected1.crlf"
check_output UNTESKAR.COM "$dosbox/OUT2.TXT" "$work/expected2.crlf"

echo "release check: Windows programs under wine"
mkdir "$WINEPREFIX"
wineserver -p
wineboot -i >/dev/null 2>&1
# All three streams redirected, or the programs would wait for a console.
timeout 120 wine "$work/windows/teskaro.exe" <"$work/in1" >"$work/wine1" 2>/dev/null
timeout 120 wine "$work/windows/unteskaro.exe" <"$work/in2" >"$work/wine2" 2>/dev/null
check_output teskaro.exe "$work/wine1" "$work/expected1.crlf"
check_output unteskaro.exe "$work/wine2" "$work/expected2.crlf"

echo "release check: ok"

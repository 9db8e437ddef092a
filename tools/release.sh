#!/usr/bin/env bash
# Builds the release of the last commit into dist/ (or the folder given):
# the Debian package, the source archive, the FreeDOS package, the Windows
# zip and their SHA256SUMS. Everything is built from a copy of the committed
# tree, so uncommitted files never reach a release, and every byte depends on
# the commit alone: times come from the commit, members are sorted, owners
# and permissions are fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist}

export LC_ALL=C TZ=UTC
umask 022
# cpack takes the times inside the Debian package from SOURCE_DATE_EPOCH, and
# Debian's mingw-w64 linker the time stamp in the .exe header.
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
commit=$(git -C "$root" rev-parse HEAD)
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "release: uncommitted changes are left out; building $commit" >&2
fi

# Output only when a step fails.
quiet() {
  local log
  log=$("$@" 2>&1) || { echo "$log" >&2; return 1; }
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir "$src"
# tar.umask fixed: a user's git setting, or tar run as root, would pass on
# other modes.
git -C "$root" -c tar.umask=022 archive "$commit" | tar -x -C "$src"

echo "release: Linux build and Debian package"
# Release, not the presets' RelWithDebInfo: debug information holds the build
# folder, and the build ID computed over it would differ between folders.
quiet cmake -S "$src" -B "$src/build/release-linux" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
quiet cmake --build "$src/build/release-linux" -j 2
(cd "$src/build/release-linux" && quiet cpack -G DEB)

# The version, contact and summary as CMake gave them to the Debian package.
cpack_value() {
  sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$src/build/release-linux/CPackConfig.cmake"
}
version=$(cpack_value CPACK_PACKAGE_VERSION)
contact=$(cpack_value CPACK_PACKAGE_CONTACT)
summary=$(cpack_value CPACK_PACKAGE_DESCRIPTION_SUMMARY)
[ -n "$version" ] || { echo "release: no version in CPackConfig.cmake" >&2; exit 1; }
deb=teskaro_${version}-1_amd64.deb
[ -f "$src/build/release-linux/$deb" ] || { echo "release: cpack made no $deb" >&2; exit 1; }

echo "release: MS-DOS build"
(cd "$src" && quiet cmake --preset dos -B build/release-dos && quiet cmake --build build/release-dos -j 2)
echo "release: Windows build"
(cd "$src" &&
  quiet cmake --preset windows -B build/release-windows && quiet cmake --build build/release-windows -j 2)

crlf() { sed 's/\r*$/\r/'; }
# mandoc marks bold and underline by overstriking with backspaces; the footer
# would name the build machine's system unless told otherwise.
manual_text() { mandoc -T ascii -I "os=teskaro $version" "$1" | sed 's/.\x08//g' | crlf; }

# Fixed times and modes, then zip in sorted order without extra fields
# (they would carry the owner and more precise times).
zip_folder() {
  local folder=$1 archive=$2
  shift 2
  find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$folder" && find . -type f | sed 's|^\./||' | sort | zip -q -X -D -9 "$@" "$archive" -@)
}

stage=$work/stage
mkdir -p "$stage/source" "$stage/dos" "$stage/windows"
git -C "$root" -c tar.umask=022 archive --prefix="teskaro-$version/" "$commit" >"$stage/source.tar"
tar -x -C "$stage/source" -f "$stage/source.tar"

dos=$stage/dos
mkdir -p "$dos/APPINFO" "$dos/BIN" "$dos/DOC/TESKARO" "$dos/SOURCE/TESKARO"
cp "$src/build/release-dos/TESKARO.COM" "$src/build/release-dos/UNTESKAR.COM" "$dos/BIN/"
crlf <"$src/README.md" >"$dos/DOC/TESKARO/README.TXT"
manual_text "$src/encoder/teskaro.1" >"$dos/DOC/TESKARO/TESKARO.TXT"
manual_text "$src/decoder/unteskaro.1" >"$dos/DOC/TESKARO/UNTESKAR.TXT"
author=$(sed -n 's/^Copyright: *[0-9, -]* //p' "$src/packaging/copyright" | head -n 1)
license=$(sed -n '/^License:/,/^$/s/^ //p' "$src/packaging/copyright" | tr '\n' ' ' | sed 's/ *$//')
crlf >"$dos/APPINFO/TESKARO.LSM" <<EOF
Begin3
Title:          teskaro
Version:        $version
Entered-date:   $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
Description:    ${summary^}
Keywords:       netbios, nbt, rfc1001, rfc1002, mangle
Author:         $author
Maintained-by:  $contact
Platforms:      DOS
Copying-policy: $license
End
EOF
zip_folder "$stage/source" "$dos/SOURCE/TESKARO/SOURCES.ZIP"
find "$dos" -type f -exec chmod 644 {} +
# -k marks the members as made on MS-DOS, with DOS attributes only.
zip_folder "$dos" "$stage/TESKARO.ZIP" -k

windows=$stage/windows
cp "$src/build/release-windows/teskaro.exe" "$src/build/release-windows/unteskaro.exe" "$windows/"
crlf <"$src/README.md" >"$windows/README.txt"
manual_text "$src/encoder/teskaro.1" >"$windows/teskaro.txt"
manual_text "$src/decoder/unteskaro.1" >"$windows/unteskaro.txt"
chmod 644 "$windows"/*.txt
chmod 755 "$windows"/*.exe
zip_folder "$windows" "$stage/teskaro-$version-win64.zip"

gzip -9n <"$stage/source.tar" >"$stage/teskaro-$version.tar.gz"

echo "release: writing $out"
files=("$deb" "teskaro-$version.tar.gz" TESKARO.ZIP "teskaro-$version-win64.zip")
mkdir -p "$out"
rm -f "$out/SHA256SUMS" "${files[@]/#/$out/}"
cp "$src/build/release-linux/$deb" "$out/"
cp "$stage/teskaro-$version.tar.gz" "$stage/TESKARO.ZIP" "$stage/teskaro-$version-win64.zip" "$out/"
(cd "$out" && chmod 644 "${files[@]}" && sha256sum "${files[@]}" >SHA256SUMS && cat SHA256SUMS)

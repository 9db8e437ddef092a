#!/usr/bin/env bash
# Builds the release into dist/ (or the folder given): the Debian package,
# static Linux programs, the source archive, the FreeDOS package, the Windows
# zip and their SHA256SUMS. In a git clone it builds the last commit, from a
# copy of the committed tree, so uncommitted files never reach a release; in
# the unpacked source archive it builds the files its MANIFEST lists, which
# must be as the archive had them. Either way every byte depends on the
# commit alone: times come from the commit, members are sorted, owners and
# permissions are fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist}

export LC_ALL=C TZ=UTC
umask 022
# The user's Debian build options would change the flags of the Linux builds.
unset "${!DEB_@}"

fail() {
  echo "release: $*" >&2
  exit 1
}
# Output only when a step fails.
quiet() {
  local log
  log=$("$@" 2>&1) || { echo "$log" >&2; return 1; }
}

# Said in one line, before anything is built.
missing=()
for need in cmake:cmake g++:g++ make:make file:file dpkg-buildflags:dpkg-dev mandoc:mandoc \
  zip:zip musl-gcc:musl-tools x86_64-w64-mingw32-g++:g++-mingw-w64-x86-64; do
  command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
[ ${#missing[@]} -eq 0 ] || fail "needs the Debian packages ${missing[*]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/src
mkdir "$src"

# MANIFEST names the commit, gives its time and lists every file with its
# checksum; it travels in the source archive, so a release can be made again
# from there without git.
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]; then
  commit=$(git -C "$root" rev-parse HEAD)
  date=$(git -C "$root" log -1 --format=%ct "$commit")
  if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "release: uncommitted changes are left out; building $commit" >&2
  fi
  git -C "$root" archive "$commit" | tar -x -C "$src"
  (cd "$src" && { echo "teskaro $commit $date" &&
    git -C "$root" ls-tree -r -z --name-only "$commit" | sort -z | xargs -0 sha256sum; } >MANIFEST)
elif [ -f "$root/MANIFEST" ]; then
  read -r _ commit date <"$root/MANIFEST"
  (cd "$root" && tail -n +2 MANIFEST | sha256sum --quiet --strict -c) ||
    fail "the files above are not as the source archive of $commit had them"
  (cd "$root" && tail -n +2 MANIFEST | cut -c 67- | tar -c --no-recursion -T - MANIFEST) |
    tar -x -C "$src"
elif [ -e "$root/.git" ]; then
  fail "a clone is built with git, which does not run here (Debian package git)"
else
  fail "needs a git clone of teskaro, or its unpacked source archive"
fi
# The executable bits are all that a checkout or an unpacking may keep.
chmod -R u=rwX,go=rX "$src"
# cpack takes the times inside the Debian package from SOURCE_DATE_EPOCH, and
# Debian's mingw-w64 linker the time stamp in the .exe header.
export SOURCE_DATE_EPOCH=$date

version=$(tr '\n' ' ' <"$src/CMakeLists.txt" |
  sed -n 's/.*project( *teskaro[^)]*VERSION *\([0-9][0-9.]*\).*/\1/p')
[ -n "$version" ] || fail "no version in project() of CMakeLists.txt"

# Sorted, with the commit's time and no owner; the folder given is the one
# the archive unpacks into.
tar_folder() {
  tar -C "$(dirname "$1")" -c --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mtime="@$SOURCE_DATE_EPOCH" "$(basename "$1")" | gzip -9n >"$2"
}
# Fixed times and modes, then zip in sorted order without extra fields
# (they would carry the owner and more precise times).
zip_folder() {
  local folder=$1 archive=$2
  shift 2
  find "$folder" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  (cd "$folder" && find . -type f | sed 's|^\./||' | sort | zip -q -X -D -9 "$@" "$archive" -@)
}
text() { "$src/tools/platform_text.sh" "$1" "$version" "$src/$2"; }

stage=$work/stage
build=$work/build
mkdir -p "$stage/source" "$build"
cp -R "$src" "$stage/source/teskaro-$version"
tar_folder "$stage/source/teskaro-$version" "$stage/teskaro-$version.tar.gz"

# Both Linux builds with the flags Debian builds its packages with. Run in
# $work, dpkg-buildflags maps that folder out of the debug information, on
# which the build ID depends.
flags() { (cd "$work" && dpkg-buildflags --get "$1"); }
debian_flags() { CXXFLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" LDFLAGS=$(flags LDFLAGS) "$@"; }

# Each platform of tools/platforms.sh makes its packages in $stage and names
# them in `packages`.
packages=()

release_posix() {
  echo "release: Linux build and Debian package"
  quiet debian_flags cmake -S "$src" -B "$build/deb" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF
  quiet cmake --build "$build/deb" -j 2
  (cd "$build/deb" && quiet cpack -G DEB)
  # The contact and summary as CMake gave them to the Debian package.
  cpack_value() {
    sed -n "s/^set($1 \"\\(.*\\)\")\$/\\1/p" "$build/deb/CPackConfig.cmake"
  }
  contact=$(cpack_value CPACK_PACKAGE_CONTACT)
  summary=$(cpack_value CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  deb=teskaro_${version}-1_amd64.deb
  [ -f "$build/deb/$deb" ] || fail "cpack made no $deb"
  cp "$build/deb/$deb" "$stage/"

  echo "release: static Linux build"
  quiet debian_flags cmake -S "$src" -B "$build/static" --toolchain "$src/cmake/musl-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF
  quiet cmake --build "$build/static" -j 2 --target teskaro unteskaro
  static=$stage/static/teskaro-$version-linux-x86_64
  mkdir -p "$static"
  for program in teskaro unteskaro; do strip -o "$static/$program" "$build/static/$program"; done
  cp "$src/encoder/teskaro.1" "$src/decoder/unteskaro.1" "$static/"
  text posix packaging/README.in >"$static/README"
  chmod 644 "$static"/*
  chmod 755 "$static/teskaro" "$static/unteskaro"
  tar_folder "$static" "$stage/teskaro-$version-linux-x86_64.tar.gz"
  packages+=("$deb" "teskaro-$version-linux-x86_64.tar.gz")
}

# The LSM takes the contact and summary that the Debian build read, so POSIX
# comes first in the list of platforms.
release_dos() {
  echo "release: MS-DOS build"
  (cd "$src" && quiet cmake --preset dos -B "$build/dos" -DBUILD_TESTING=OFF &&
    quiet cmake --build "$build/dos" -j 2)
  dos=$stage/dos
  mkdir -p "$dos/APPINFO" "$dos/BIN" "$dos/DOC/TESKARO" "$dos/SOURCE/TESKARO"
  cp "$build/dos/TESKARO.COM" "$build/dos/UNTESKAR.COM" "$dos/BIN/"
  text dos packaging/README.in >"$dos/DOC/TESKARO/README.TXT"
  text dos encoder/teskaro.1 >"$dos/DOC/TESKARO/TESKARO.TXT"
  text dos decoder/unteskaro.1 >"$dos/DOC/TESKARO/UNTESKAR.TXT"
  author=$(sed -n 's/^Copyright: *[0-9, -]* //p' "$src/packaging/copyright" | head -n 1)
  license=$(sed -n '/^License:/,/^$/s/^ //p' "$src/packaging/copyright" | tr '\n' ' ' | sed 's/ *$//')
  sed 's/$/\r/' >"$dos/APPINFO/TESKARO.LSM" <<EOF
Begin3
Title:          teskaro
Version:        $version
Entered-date:   $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
Description:    ${summary^}.
                Needs a 386 or later.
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
  packages+=(TESKARO.ZIP)
}

release_windows() {
  echo "release: Windows build"
  (cd "$src" && quiet cmake --preset windows -B "$build/windows" -DBUILD_TESTING=OFF &&
    quiet cmake --build "$build/windows" -j 2)
  windows=$stage/windows
  mkdir -p "$windows"
  # The mingw-w64 runtime brings its own debugging sections, whatever the build type.
  for program in teskaro unteskaro; do
    x86_64-w64-mingw32-strip -o "$windows/$program.exe" "$build/windows/$program.exe"
  done
  text windows packaging/README.in >"$windows/README.txt"
  text windows encoder/teskaro.1 >"$windows/teskaro.txt"
  text windows decoder/unteskaro.1 >"$windows/unteskaro.txt"
  chmod 644 "$windows"/*.txt
  chmod 755 "$windows"/*.exe
  zip_folder "$windows" "$stage/teskaro-$version-win64.zip"
  packages+=("teskaro-$version-win64.zip")
}

# shellcheck source=tools/platforms.sh
source "$src/tools/platforms.sh"
for platform in "${platforms[@]}"; do "release_$platform"; done
packages+=("teskaro-$version.tar.gz")

echo "release: writing $out"
mkdir -p "$out"
rm -f "$out/SHA256SUMS" "${packages[@]/#/$out/}"
for package in "${packages[@]}"; do cp "$stage/$package" "$out/"; done
(cd "$out" && chmod 644 "${packages[@]}" && sha256sum "${packages[@]}" >SHA256SUMS && cat SHA256SUMS)

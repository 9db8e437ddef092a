#!/usr/bin/env bash
# Builds the release into dist/ (or the folder given): the source archive,
# every platform's release files (packaging/<platform>/release.sh) and their
# SHA256SUMS. In a git clone it builds the last commit, from a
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
# The user's Debian build options would change the flags of the builds.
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
source "$root/tools/platforms.sh"
missing=()
for need in cmake:cmake g++:g++ make:make; do
  command -v "${need%%:*}" >/dev/null || missing+=("${need#*:}")
done
for platform in "${platforms[@]}"; do
  read -r -a lacking <<<"$(platform_missing "$platform" release)"
  missing+=("${lacking[@]}")
done
# A clone's commit is read with git; the unpacked source archive needs none.
if [ -e "$root/.git" ] && ! command -v git >/dev/null; then missing+=(git); fi
[ ${#missing[@]} -eq 0 ] || fail "needs the Debian packages $(printf '%s\n' "${missing[@]}" | sort -u | paste -sd ' ' -)"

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
# Packagers and linkers take their time stamps from SOURCE_DATE_EPOCH.
export SOURCE_DATE_EPOCH=$date

source "$root/tools/version.sh"
version=$(project_version <"$src/CMakeLists.txt")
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
text() { "$src/tools/platform_text.sh" "$1" "$version" "$src/$2" "${@:3}"; }

stage=$work/stage
build=$work/build
mkdir -p "$stage/source" "$build"
cp -R "$src" "$stage/source/teskaro-$version"
tar_folder "$stage/source/teskaro-$version" "$stage/teskaro-$version.tar.gz"

# For a platform's builds, the flags Debian builds its packages with, and
# every hardening feature, as debian/rules asks (immediate binding is the one
# Debian's defaults leave out). Run in $work, dpkg-buildflags maps that folder
# out of the debug information, on which the build ID depends.
flags() { (cd "$work" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
debian_flags() { CXXFLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)" LDFLAGS=$(flags LDFLAGS) "$@"; }

# A static build's archive, NAME.tar.gz, as the Linux platforms ship it: both
# programs stripped by STRIP, their manual pages and the README that
# PLATFORM's texts give, in a folder NAME.
#   static_archive NAME BUILD STRIP PLATFORM
static_archive() {
  local name=$1 from=$2 strip=$3 platform=$4 program
  local folder=$stage/static/$name
  mkdir -p "$folder"
  for program in teskaro unteskaro; do "$strip" -o "$folder/$program" "$from/$program"; done
  cp "$src/encoder/teskaro.1" "$src/decoder/unteskaro.1" "$folder/"
  text "$platform" packaging/README.in tarball >"$folder/README"
  chmod 644 "$folder"/*
  chmod 755 "$folder/teskaro" "$folder/unteskaro"
  tar_folder "$folder" "$stage/$name.tar.gz"
  packages+=("$name.tar.gz")
}

# Each platform's packaging/<name>/release.sh makes its files in $stage and
# names them in `packages`; the platforms run in the order of their list.
# The POSIX step sets the contact and summary of its Debian build for the
# DOS step's LSM.
packages=()
# shellcheck disable=SC2034 # set and read by the platforms' steps
contact='' summary=''

# The committed steps, not those of the working tree.
# shellcheck source=tools/platforms.sh
source "$src/tools/platforms.sh"
for platform in "${platforms[@]}"; do platform_step "$platform" "packaging/$platform/release.sh" platform_release; done
packages+=("teskaro-$version.tar.gz")

echo "release: writing $out"
mkdir -p "$out"
rm -f "$out/SHA256SUMS" "${packages[@]/#/$out/}"
for package in "${packages[@]}"; do cp "$stage/$package" "$out/"; done
(cd "$out" && chmod 644 "${packages[@]}" && sha256sum "${packages[@]}" >SHA256SUMS && cat SHA256SUMS)

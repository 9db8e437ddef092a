# This platform's part of the release check, sourced by
# tools/release_check.sh, which gives it the release in $dist, a scratch
# folder $work, the tracked files in $work/git.list, fail, check_methods,
# check_type_text, check_static_archive, released and runners.
# shellcheck shell=bash
: "${root:?}" "${dist:?}" "${work:?}" "${version:?}" "${commit:?}"
platform_check() {
  released "teskaro_${version}-1_amd64.deb"
  released "teskaro-$version-linux-x86_64.tar.gz"
  echo "release check: static Linux programs"
  static=teskaro-$version-linux-x86_64
  check_static_archive "$static" x86-64

  echo "release check: Debian package programs"
  dpkg-deb -x "$dist/teskaro_${version}-1_amd64.deb" "$work/deb"
  [ "$(dpkg-deb --field "$dist/teskaro_${version}-1_amd64.deb" Version)" = "$version-1" ] ||
    fail "the Debian package's version is not $version-1"
  if grep -nE '\./|install -D' "$work/deb/usr/share/doc/teskaro/README" >&2; then
    fail "the Debian package's README speaks of the tarball's folder"
  fi
  debian_source_package

  # The piped and pseudo-terminal cases, the screen in tmux, and the examples
  # of the texts, against the very programs shipped.
  echo "release check: the program cases against the shipped Linux programs"
  (cd "$root" && cmake --preset test >"$work/build.log" 2>&1 &&
    cmake --build --preset test --target program_tests texts_tests >>"$work/build.log" 2>&1) ||
    { cat "$work/build.log" >&2; fail "the program cases do not build"; }
  # Both folders at once: the cases mostly wait on their terminals.
  local folders=("$work/$static" "$work/deb/usr/bin") pids=() i
  for i in "${!folders[@]}"; do
    program_cases "${folders[$i]}" "$work/cases$i" >"$work/cases$i.log" 2>&1 &
    pids+=($!)
  done
  for i in "${!folders[@]}"; do
    wait "${pids[$i]}" || { cat "$work/cases$i.log" >&2; fail "$(tail -n 1 "$work/cases$i.log")"; }
  done
}

# The cases against the programs in FOLDER, program_tests in four parts side
# by side, the screen test and the texts' examples beside them; their logs
# start with PREFIX. The last line of a failure says what failed.
program_cases() {
  local folder=$1 prefix=$2 cases screen texts
  sharded 4 "$prefix.program" env TESKARO_PROGRAMS="$folder" \
    "$root/build/test/tests/posix/program_tests" --gtest_brief=1 &
  cases=$!
  bash "$root/tests/posix/screen_test.sh" "$folder/teskaro" "$folder/unteskaro" >"$prefix.screen" 2>&1 &
  screen=$!
  TESKARO_PROGRAMS=$folder "$root/build/test/tests/posix/texts_tests" --gtest_brief=1 >"$prefix.texts" 2>&1 &
  texts=$!
  wait "$cases" || { echo "the program cases fail against $folder"; return 1; }
  wait "$screen" || { cat "$prefix.screen"; echo "the screen test fails against $folder"; return 1; }
  wait "$texts" || { cat "$prefix.texts"; echo "the texts' examples fail against $folder"; return 1; }
}

# debian/ as a packager uses it: in a new Debian with nothing but the
# package's Build-Depends, README's lines for a packager build the source
# package and the binary one from the source archive, running the tests that
# need no terminal emulator. Debian's own checks of its archive then find
# nothing but what is named here: lintian (but for what an unreleased
# package cannot have, the bug that its first upload closes, and what comes
# of debian/ being this project's own, which the upstream archive holds),
# blhc on the build's log, the package's autopkgtest against it installed,
# reprotest and piuparts. And the package holds what the release's does: the
# same files and fields, the same bytes but for the programs' build IDs,
# which hang on their build folder. The new Debian is this machine's release
# (bookworm in CI), whose compiler built the release.
debian_source_package() {
  local folder=$work/debian-root suite=bookworm built released_deb package file
  echo "release check: the Debian package built from the source archive by dpkg-buildpackage"
  if [ -r /etc/os-release ] && grep -qx 'ID=debian' /etc/os-release; then
    suite=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
  fi
  mkdir -p "$folder"
  cp "$dist/teskaro-$version.tar.gz" "$folder/"
  # The fenced block of README that runs dpkg-buildpackage, as it is written.
  git -C "$root" show "$commit:README.md" |
    awk '/^```/ { if (open && found) { printf "%s", block; exit }
                  open = !open; block = ""; next }
         open { block = block $0 "\n"; if ($0 ~ /^dpkg-buildpackage /) found = 1 }' >"$folder/packager.sh"
  [ -s "$folder/packager.sh" ] || fail "README.md has no block that runs dpkg-buildpackage"
  # apt asks before it installs; the packager says yes. Then, in the same
  # Debian, thrown away afterwards: the package's own tests as Debian's CI
  # runs them, on the package installed (the null runner), and two more
  # builds of the source package under reprotest's variations: all of them
  # but another user, whose build could not write beside its source folder,
  # and the host name set by sudo, as a chroot can make no user namespace.
  # Those two leave the tests out, which ran in the first and change no
  # byte of the package.
  cat >"$folder/inside.sh" <<'EOF'
set -eu
echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90yes
sh -ex ./packager.sh >out/build.log 2>&1 || { tail -n 40 out/build.log >&2; exit 1; }
cp ./*.deb ./*.changes ./*.buildinfo ./*.dsc ./*.debian.tar.* ./*.orig.tar.* out/
step() {
  log=out/$1.log
  shift
  # The last lines but those of a script that a failed step prints whole.
  "$@" >"$log" 2>&1 || { grep -v '^    ' "$log" | tail -n 40 >&2; echo "inside: $* failed" >&2; exit 1; }
}
step apt apt-get install -qq --no-install-recommends autopkgtest reprotest disorderfs faketime \
  locales-all sudo
step autopkgtest autopkgtest ./teskaro_*_amd64.changes -- null
step source dpkg-source -x ./teskaro_*.dsc reprotest
# The varied file order comes from disorderfs, a FUSE file system, and
# mmdebstrap's /dev has no FUSE device.
[ -e /dev/fuse ] || mknod -m 666 /dev/fuse c 10 229
# reprotest runs sudo -h localhost, which must find localhost, and mmdebstrap's
# Debian has no /etc/hosts. (Where the host's own name is found too, sudo
# takes localhost for another host and refuses.)
grep -qw localhost /etc/hosts 2>/dev/null || printf '127.0.0.1 localhost\n::1 localhost\n' >>/etc/hosts
step reprotest reprotest --vary=+all,-user_group,domain_host.use_sudo=1 \
  -c 'DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage --no-sign -b' reprotest '../*.deb' -- null
EOF
  # shellcheck source=tools/debian_root.sh
  source "$root/tools/debian_root.sh"
  debian_root "$suite" "" "$folder" inside.sh >"$work/debian-root.log" 2>&1 ||
    { cat "$work/debian-root.log" >&2; fail "the Debian package's build or a check of it fails in Debian $suite"; }
  built=$folder/out/teskaro_${version}-1_amd64.deb
  [ -f "$built" ] || fail "dpkg-buildpackage made no teskaro_${version}-1_amd64.deb"
  [ -f "$folder/out/teskaro_${version}-1.dsc" ] || fail "dpkg-buildpackage made no source package"
  grep -q '100% tests passed' "$folder/out/build.log" || fail "the Debian package's build ran no tests"
  grep -q '^programs *PASS' "$folder/out/autopkgtest.log" ||
    { cat "$folder/out/autopkgtest.log" >&2; fail "the package's autopkgtest did not pass"; }
  grep -q '^Reproduction successful' "$folder/out/reprotest.log" ||
    { tail -n 40 "$folder/out/reprotest.log" >&2; fail "reprotest built other packages"; }
  # --bindnow: immediate binding counts too.
  blhc --bindnow "$folder/out/build.log" >&2 || fail "blhc reports the above of the package's build"

  # lintian ends with 2 when it finds a tag of the levels that --fail-on
  # names. The tags left out are README's, each with its reason (Debian
  # package from its source).
  lintian --pedantic --display-info --display-experimental --fail-on error,warning,info,pedantic \
    --suppress-tags initial-upload-closes-no-bugs,no-debian-changes,debian-watch-file-is-missing \
    --suppress-tags no-homepage-field,upstream-metadata-file-is-missing,hardening-no-fortify-functions \
    --tag-display-limit 0 "$folder/out/teskaro_${version}-1_amd64.changes" >&2 ||
    fail "lintian reports the above of the packages that dpkg-buildpackage built"

  # Installed, removed and purged in a new minimal Debian, leaving nothing
  # behind; there is no earlier version in Debian to upgrade from.
  mmdebstrap --quiet --variant=minbase "$suite" "$work/piuparts-base.tar.gz" >"$work/piuparts.log" 2>&1 ||
    { cat "$work/piuparts.log" >&2; fail "mmdebstrap made no Debian $suite for piuparts"; }
  piuparts --basetgz="$work/piuparts-base.tar.gz" --distribution="$suite" --no-upgrade-test \
    "$built" >"$work/piuparts.log" 2>&1 ||
    { tail -n 40 "$work/piuparts.log" >&2; fail "piuparts fails on the package"; }

  released_deb=$dist/teskaro_${version}-1_amd64.deb
  for field in Package Version Architecture Maintainer Depends Section Priority Description; do
    [ "$(dpkg-deb --field "$built" "$field")" = "$(dpkg-deb --field "$released_deb" "$field")" ] ||
      fail "the packages of dpkg-buildpackage and of the release differ in their $field"
  done
  # Each file's mode and path; the folders are the files'.
  for package in "$built" "$released_deb"; do
    dpkg-deb --contents "$package" | awk '$1 !~ /^d/ { print $1, $6 }' | sort
  done | sort | uniq -u >"$work/debian.differ"
  [ ! -s "$work/debian.differ" ] ||
    { cat "$work/debian.differ" >&2; fail "the two Debian packages hold other files (above)"; }
  dpkg-deb -x "$built" "$work/debian-built"
  while read -r file; do
    if file -b "$work/deb/$file" | grep -q '^ELF'; then
      # What is loaded of a program, its build ID left out.
      objcopy -O binary -R .note.gnu.build-id "$work/deb/$file" "$work/released.image"
      objcopy -O binary -R .note.gnu.build-id "$work/debian-built/$file" "$work/built.image"
      cmp -s "$work/released.image" "$work/built.image" ||
        fail "$file is another program in the package of dpkg-buildpackage"
    else
      cmp -s "$work/deb/$file" "$work/debian-built/$file" ||
        fail "$file differs in the package of dpkg-buildpackage"
    fi
  done < <(cd "$work/deb" && find . -type f | sort)
}

# This platform's part of the release check, sourced by
# tools/release_check.sh, which gives it the release in $dist, a scratch
# folder $work, the tracked files in $work/git.list, fail, check_methods,
# check_type_text, check_static_archive, released and runners.
# shellcheck shell=bash
: "${root:?}" "${dist:?}" "${work:?}" "${version:?}"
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

  # The piped and pseudo-terminal cases, the screen in tmux, and the examples
  # of the texts, against the very programs shipped.
  echo "release check: the program cases against the shipped Linux programs"
  (cd "$root" && cmake --preset test >"$work/build.log" 2>&1 &&
    cmake --build --preset test --target program_tests texts_tests >>"$work/build.log" 2>&1) ||
    { cat "$work/build.log" >&2; fail "the program cases do not build"; }
  for folder in "$work/$static" "$work/deb/usr/bin"; do
    TESKARO_PROGRAMS=$folder "$root/build/test/tests/posix/program_tests" --gtest_brief=1 >"$work/cases.log" 2>&1 ||
      { cat "$work/cases.log" >&2; fail "the program cases fail against $folder"; }
    bash "$root/tests/posix/screen_test.sh" "$folder/teskaro" "$folder/unteskaro" >"$work/screen.log" 2>&1 ||
      { cat "$work/screen.log" >&2; fail "the screen test fails against $folder"; }
    TESKARO_PROGRAMS=$folder "$root/build/test/tests/posix/texts_tests" --gtest_brief=1 >"$work/texts.log" 2>&1 ||
      { cat "$work/texts.log" >&2; fail "the texts' examples fail against $folder"; }
  done
}

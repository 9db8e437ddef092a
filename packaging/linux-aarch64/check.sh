# This platform's part of the release check, sourced by
# tools/release_check.sh, which gives it the release in $dist, a scratch
# folder $work, the tracked files in $work/git.list, fail, check_methods,
# check_type_text, check_static_archive, released and runners.
# shellcheck shell=bash
: "${root:?}" "${work:?}" "${version:?}"
platform_check() {
  local name=teskaro-$version-linux-aarch64 left_out
  released "$name.tar.gz"
  echo "release check: static programs for 64-bit ARM"
  check_static_archive "$name" 'ARM aarch64'
  if grep -Eq 'x86[-_]64' "$work/$name/README"; then fail "$name/README speaks of x86-64"; fi
  grep -q "$name.tar.gz" "$work/$name/README" || fail "$name/README does not name its own tarball"

  echo "release check: the POSIX cases against the shipped ARM programs under qemu"
  left_out=$(grep -v '^#' "$root/tests/linux-aarch64/not_emulated.txt" | paste -sd : -)
  GTEST_FILTER=-$left_out TESKARO_TEST_WRAPPER=qemu-aarch64 RUNNER_SHARDS=4 \
    runners linux-aarch64 "$work/$name" posix/program_tests
}

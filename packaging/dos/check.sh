# This platform's part of the release check, sourced by
# tools/release_check.sh, which gives it the release in $dist, a scratch
# folder $work, the tracked files in $work/git.list, fail, check_methods,
# check_type_text, check_static_archive, released and runners.
# shellcheck shell=bash
: "${dist:?}" "${work:?}" "${version:?}"
platform_check() {
  released TESKARO.ZIP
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
    check_type_text "$zip" "$text"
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

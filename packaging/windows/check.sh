# This platform's part of the release check, sourced by
# tools/release_check.sh, which gives it the release in $dist, a scratch
# folder $work, the tracked files in $work/git.list, fail, check_methods,
# check_type_text, check_static_archive, released and runners.
# shellcheck shell=bash
: "${dist:?}" "${work:?}" "${version:?}"
platform_check() {
  released "teskaro-$version-win64.zip"
  echo "release check: Windows zip"
  winzip=$dist/teskaro-$version-win64.zip
  check_methods "$winzip"
  printf '%s\n' README.txt teskaro.exe teskaro.txt unteskaro.exe unteskaro.txt >"$work/win.expected"
  unzip -Z1 "$winzip" >"$work/win.list"
  cmp -s "$work/win.list" "$work/win.expected" ||
    { diff "$work/win.expected" "$work/win.list" >&2; fail "the Windows zip has other members"; }
  for text in README.txt teskaro.txt unteskaro.txt; do
    check_type_text "$winzip" "$text"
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

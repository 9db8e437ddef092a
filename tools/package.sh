#!/usr/bin/env bash
# Installs into a temporary prefix and checks what lands there, lints the
# manual pages, then builds the Debian package and checks it with lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "package: $*" >&2; exit 1; }
for tool in mandoc lintian; do
  command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install $tool)"
done

echo "package: manual pages"
# Both pages hold the one section on the terminal as it is written.
packaging/posix/terminal_section.sh --check || fail "the manual pages' section on the terminal is not its source's"
# mandoc's status is 2 for a warning, 3 and up for errors or when it cannot
# run; any status, and any message at all, fails.
status=0
lint=$(mandoc -T lint -W warning encoder/teskaro.1 decoder/unteskaro.1 2>&1) || status=$?
[ -z "$lint" ] || echo "$lint" >&2
[ "$status" -eq 0 ] || fail "mandoc -T lint ended with status $status"
[ -z "$lint" ] || fail "mandoc -T lint reported the messages above"
# The same pages with every platform's parts, and every README.
source tools/platforms.sh
for platform in "${platforms[@]}"; do
  for page in encoder/teskaro.1 decoder/unteskaro.1; do
    tools/platform_text.sh "$platform" 0 "$page" >/dev/null || fail "$page does not render for $platform"
  done
done
for platform in "${platforms[@]}"; do
  # shellcheck disable=SC1090,SC2034 # each platform's own file, which sets text_platform
  mapfile -t packages < <(text_platform= && text_packages=() && source "packaging/$platform/text.sh" &&
    printf '%s\n' "${text_packages[@]}")
  for package in "${packages[@]}"; do
    tools/platform_text.sh "$platform" 0 packaging/README.in ${package:+"$package"} >/dev/null ||
      fail "packaging/README.in does not render for $platform${package:+ ($package)}"
  done
done

cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

echo "package: cmake --install"
cmake --install build/default --prefix "$prefix" >/dev/null
for file in bin/teskaro bin/unteskaro share/man/man1/teskaro.1 share/man/man1/unteskaro.1 \
  share/doc/teskaro/README; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
[ -x "$prefix/bin/teskaro" ] && [ -x "$prefix/bin/unteskaro" ]
# The installed README is for programs already installed, not the tarball's.
if grep -nE '\./|install -D' "$prefix/share/doc/teskaro/README" >&2; then
  fail "the installed README speaks of the tarball's folder"
fi

source tools/smoke.sh
smoke "$prefix/bin"

echo "package: cpack -G DEB"
rm -f build/default/*.deb
(cd build/default && cpack -G DEB >/dev/null)
deb=$(ls build/default/teskaro_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
for field in Package Version Maintainer Section Description Depends; do
  dpkg-deb --field "$deb" "$field" | grep -q . || { echo "no $field field" >&2; exit 1; }
done
[ "$(dpkg-deb --field "$deb" Section)" = net ]
dpkg-deb --contents "$deb" | grep -q './usr/share/man/man1/unteskaro.1.gz'

echo "package: lintian"
# lintian ends with 2 when a tag of the --fail-on levels (error) is found, 1
# when it could not check at all; warnings and notes leave it at 0 and are
# shown only.
status=0
report=$(lintian --fail-on error --tag-display-limit 0 "$deb") || status=$?
[ -z "$report" ] || echo "$report"
[ "$status" -eq 0 ] || fail "lintian ended with status $status"
if echo "$report" | grep -q '^E:'; then fail "lintian reported errors"; fi
echo "package: ok"

# This platform's release step, sourced by tools/release.sh, which gives it
# its helpers and folders (src, stage, build, version, text, quiet,
# tar_folder, zip_folder, debian_flags, static_archive): it makes the
# platform's release files in $stage and adds their names to `packages`.
# shellcheck shell=bash
: "${src:?}" "${stage:?}" "${build:?}" "${version:?}" "${contact?}" "${summary?}" "${#packages[@]}"
platform_release() {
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
  packages+=("$deb")

  echo "release: static Linux build"
  quiet debian_flags cmake -S "$src" -B "$build/static" --toolchain "$src/console/posix/musl-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF
  quiet cmake --build "$build/static" -j 2 --target teskaro unteskaro
  static_archive "teskaro-$version-linux-x86_64" "$build/static" strip posix
}

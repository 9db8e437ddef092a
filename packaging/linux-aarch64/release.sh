# This platform's release step, sourced by tools/release.sh, which gives it
# its helpers and folders (src, stage, build, version, text, quiet,
# tar_folder, zip_folder, debian_flags, static_archive): it makes the
# platform's release files in $stage and adds their names to `packages`.
# shellcheck shell=bash
: "${src:?}" "${build:?}" "${version:?}"
platform_release() {
  echo "release: static Linux build for 64-bit ARM"
  # Debian's flags for arm64, not the host's (-fcf-protection is x86's).
  DEB_HOST_ARCH=arm64 quiet debian_flags cmake -S "$src" -B "$build/linux-aarch64" \
    --toolchain "$src/console/linux-aarch64/toolchain.cmake" -DCMAKE_BUILD_TYPE=None \
    -DBUILD_TESTING=OFF
  quiet cmake --build "$build/linux-aarch64" -j 2 --target teskaro unteskaro
  static_archive "teskaro-$version-linux-aarch64" "$build/linux-aarch64" aarch64-linux-gnu-strip \
    linux-aarch64
}

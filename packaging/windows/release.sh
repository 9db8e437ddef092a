# This platform's release step, sourced by tools/release.sh, which gives it
# its helpers and folders (src, stage, build, version, text, quiet,
# tar_folder, zip_folder, debian_flags, static_archive): it makes the
# platform's release files in $stage and adds their names to `packages`.
# shellcheck shell=bash
: "${src:?}" "${stage:?}" "${build:?}" "${version:?}" "${#packages[@]}"
platform_release() {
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

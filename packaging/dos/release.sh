# This platform's release step, sourced by tools/release.sh, which gives it
# its helpers and folders (src, stage, build, version, text, quiet,
# tar_folder, zip_folder, debian_flags, static_archive): it makes the
# platform's release files in $stage and adds their names to `packages`.
# shellcheck shell=bash
: "${src:?}" "${stage:?}" "${build:?}" "${version:?}" "${contact:?}" "${summary:?}" "${#packages[@]}"
# The LSM takes the contact and summary that the Debian build read, so POSIX
# comes first in the list of platforms.
platform_release() {
  echo "release: MS-DOS build"
  (cd "$src" && quiet cmake --preset dos -B "$build/dos" -DBUILD_TESTING=OFF &&
    quiet cmake --build "$build/dos" -j 2)
  dos=$stage/dos
  mkdir -p "$dos/APPINFO" "$dos/BIN" "$dos/DOC/TESKARO" "$dos/SOURCE/TESKARO"
  cp "$build/dos/TESKARO.COM" "$build/dos/UNTESKAR.COM" "$dos/BIN/"
  text dos packaging/README.in >"$dos/DOC/TESKARO/README.TXT"
  text dos encoder/teskaro.1 >"$dos/DOC/TESKARO/TESKARO.TXT"
  text dos decoder/unteskaro.1 >"$dos/DOC/TESKARO/UNTESKAR.TXT"
  author=$(sed -n 's/^Copyright: *[0-9, -]* //p' "$src/debian/copyright" | head -n 1)
  license=$(sed -n '/^License:/,/^$/s/^ //p' "$src/debian/copyright" | tr '\n' ' ' | sed 's/ *$//')
  sed 's/$/\r/' >"$dos/APPINFO/TESKARO.LSM" <<EOF
Begin3
Title:          teskaro
Version:        $version
Entered-date:   $(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)
Description:    ${summary^}.
                Needs a 386 or later.
Keywords:       netbios, nbt, rfc1001, rfc1002, mangle
Author:         $author
Maintained-by:  $contact
Platforms:      DOS
Copying-policy: $license
End
EOF
  zip_folder "$stage/source" "$dos/SOURCE/TESKARO/SOURCES.ZIP"
  find "$dos" -type f -exec chmod 644 {} +
  # -k marks the members as made on MS-DOS, with DOS attributes only.
  zip_folder "$dos" "$stage/TESKARO.ZIP" -k
  packages+=(TESKARO.ZIP)
}

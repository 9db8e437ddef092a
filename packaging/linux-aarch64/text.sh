# How this platform's texts render (tools/platform_text.sh): the POSIX parts
# of the manual pages and of README.in, which are the same programs', with
# the processor that the static programs and their tarball are for. Its
# only package is the static tarball.
# shellcheck shell=bash
: "${text_platform?}" "${#text_packages[@]}"
text_platform=posix
text_packages=(tarball)
page_header() { cat; }
text_render() { sed -e 's/x86-64 Linux/aarch64 Linux/g' -e 's/linux-x86_64/linux-aarch64/g'; }

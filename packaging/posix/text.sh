# How this platform's texts render (tools/platform_text.sh): the platform
# string of the manual pages and README.in's @if name, a filter for a
# rendered page's header, and one for the rendered text. Its README comes
# in two: the Debian package's (and cmake --install's), whose programs are
# installed, and the static tarball's, whose programs sit in its folder.
# shellcheck shell=bash
: "${text_platform?}" "${#text_packages[@]}"
text_platform=posix
text_packages=(deb tarball)
page_header() { cat; }
text_render() { cat; }

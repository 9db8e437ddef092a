# How this platform's texts render (tools/platform_text.sh): the platform
# string of the manual pages and README.in's @if name, and a filter for the
# rendered text. Its users read them with TYPE: CR LF line ends.
# shellcheck shell=bash
text_platform=windows
text_render() { sed 's/$/\r/'; }

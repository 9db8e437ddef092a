# How this platform's texts render (tools/platform_text.sh): the platform
# string of the manual pages and README.in's @if name, a filter for a
# rendered page's header, and one for the rendered text. The header names a
# Unix manual section, which means nothing here: the pages start with NAME.
# Its users read them with TYPE: CR LF line ends.
# shellcheck shell=bash
: "${text_platform?}"
text_platform=windows
page_header() { sed '1,2d'; }
text_render() { sed 's/$/\r/'; }

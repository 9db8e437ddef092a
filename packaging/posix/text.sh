# How this platform's texts render (tools/platform_text.sh): the platform
# string of the manual pages and README.in's @if name, a filter for a
# rendered page's header, and one for the rendered text.
# shellcheck shell=bash
: "${text_platform?}"
text_platform=posix
page_header() { cat; }
text_render() { cat; }

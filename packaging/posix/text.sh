# How this platform's texts render (tools/platform_text.sh): the platform
# string of the manual pages and README.in's @if name, and a filter for the
# rendered text.
# shellcheck shell=bash
text_platform=posix
text_render() { cat; }

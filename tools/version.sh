# The version set in project() of the CMakeLists.txt on standard input, for
# the scripts to source.
# shellcheck shell=bash
project_version() {
  tr '\n' ' ' | sed -n 's/.*project( *teskaro[^)]*VERSION *\([0-9][0-9.]*\).*/\1/p'
}

# This platform's lint step, sourced by tools/lint.sh, which gives it the
# shared sources, tidy, check, check_tests, configure, configure_runners,
# listed and `failed`, set when a checker reports.
# shellcheck shell=bash
: "${shared[@]:?}" "${failed?}"
platform_lint() {
  # With the helpers that its cases run at the console, built with the programs.
  configure windows -DBUILD_TESTING=ON
  # clang finds the mingw-w64 Windows headers by the compiler's name, but not
  # its C++ library headers: those come from the cross compiler's own list.
  local compiler dir extra=() helpers runners
  compiler=$(awk -F'"' '$2 == "command" { split($4, words, " "); print words[1]; exit }' \
    build/lint-windows/compile_commands.json)
  while read -r dir; do
    extra+=("--extra-arg=-isystem$dir")
  done < <("$compiler" -std=c++20 -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <\.\.\.> search starts here:/,/^End of search list\./s|^ \(.*/c++.*\)$|\1|p')
  [ ${#extra[@]} -gt 0 ] || { echo "lint: no C++ headers of $compiler" >&2; exit 1; }
  mapfile -t helpers < <(listed build/lint-windows tests/windows)
  tidy -p build/lint-windows "${extra[@]}" "${shared[@]}" console/windows/*.cpp "${helpers[@]}" ||
    failed=1
  check --library=windows -D_WIN32 -D_WIN64 "${shared[@]}" console/windows/*.cpp \
    console/windows/*.h "${helpers[@]}" || failed=1

  # The runners of its cases, host programs that start wine; the key-event
  # mapping's unit tests are the POSIX tree's.
  configure_runners windows
  mapfile -t runners < <(listed build/lint-windows-runners tests/windows)
  tidy -p build/lint-windows-runners "${runners[@]}" || failed=1
  check_tests --library=posix "${runners[@]}" tests/windows/*.h || failed=1
}

# This platform's lint step, sourced by tools/lint.sh, which gives it the
# shared sources and headers, tidy, check, configure, a scratch folder and
# `failed`, set when a checker reports.
# shellcheck shell=bash
platform_lint() {
  configure windows
  # clang finds the mingw-w64 Windows headers by the compiler's name, but not
  # its C++ library headers: those come from the cross compiler's own list.
  local compiler dir extra=()
  compiler=$(awk -F'"' '$2 == "command" { split($4, words, " "); print words[1]; exit }' \
    build/lint-windows/compile_commands.json)
  while read -r dir; do
    extra+=("--extra-arg=-isystem$dir")
  done < <("$compiler" -std=c++20 -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/^#include <\.\.\.> search starts here:/,/^End of search list\./s|^ \(.*/c++.*\)$|\1|p')
  [ ${#extra[@]} -gt 0 ] || { echo "lint: no C++ headers of $compiler" >&2; exit 1; }
  tidy -p build/lint-windows "${extra[@]}" "${shared[@]}" console/windows/*.cpp || failed=1
  check --library=windows -D_WIN32 -D_WIN64 "${shared[@]}" console/windows/*.cpp \
    console/windows/*.h || failed=1
}

# This platform's lint step, sourced by tools/lint.sh, which gives it the
# shared sources and headers, tidy, check, configure, a scratch folder and
# `failed`, set when a checker reports.
# shellcheck shell=bash
platform_lint() {
  configure linux-aarch64
  # The POSIX sources with the flags and headers of the aarch64 build; clang
  # takes the target from the compiler's name in the compile database.
  tidy -p build/lint-linux-aarch64 "${shared[@]}" console/posix/*.cpp || failed=1
  check --library=posix -D__aarch64__ -D__linux__ "${shared[@]}" console/posix/*.cpp || failed=1
}

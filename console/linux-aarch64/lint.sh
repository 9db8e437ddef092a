# This platform's lint step, sourced by tools/lint.sh, which gives it the
# shared sources, tidy, check, configure, listed and `failed`, set when a
# checker reports.
# shellcheck shell=bash
: "${shared[@]:?}" "${failed?}"
platform_lint() {
  configure linux-aarch64 -DBUILD_TESTING=ON
  # The POSIX sources with the flags and headers of the aarch64 build, and
  # the helper it builds for its cases; clang takes the target from the
  # compiler's name in the compile database. Its cases' runner is the POSIX
  # tests', built for the host, which that platform's step checks.
  local helpers
  mapfile -t helpers < <(listed build/lint-linux-aarch64 tests)
  tidy -p build/lint-linux-aarch64 "${shared[@]}" console/posix/*.cpp "${helpers[@]}" || failed=1
  check --library=posix -D__aarch64__ -D__linux__ "${shared[@]}" console/posix/*.cpp \
    "${helpers[@]}" || failed=1
}

# This platform's lint step, sourced by tools/lint.sh, which gives it the
# shared sources and headers, tidy, check, configure, a scratch folder and
# `failed`, set when a checker reports.
# shellcheck shell=bash
platform_lint() {
  configure default
  tidy -p build/lint-default "${shared[@]}" console/posix/*.cpp || failed=1
  check --library=posix "${shared[@]}" "${shared_headers[@]}" console/posix/*.cpp \
    console/posix/*.h || failed=1
}

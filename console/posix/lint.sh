# This platform's lint step, sourced by tools/lint.sh, which gives it the
# shared sources and headers, tidy, check, check_tests, configure, listed and
# `failed`, set when a checker reports.
# shellcheck shell=bash
: "${shared[@]:?}" "${shared_headers[@]:?}" "${failed?}"
platform_lint() {
  configure default -DBUILD_TESTING=ON -DTESKARO_REQUIRE_TESTS=ON
  configure fuzz
  tidy -p build/lint-default "${shared[@]}" console/posix/*.cpp || failed=1
  check --library=posix "${shared[@]}" "${shared_headers[@]}" console/posix/*.cpp \
    console/posix/*.h || failed=1

  # The tests that this tree builds, the shared ones and the Windows key
  # mapping's among them; the fuzz targets, which the fuzz preset's tree
  # builds with clang; and what the recorders and the bench build with g++
  # on their own, with their neighbours' flags (the Wayland keyboard needs
  # libwayland-dev and libxkbcommon-dev).
  local tests fuzz
  mapfile -t tests < <(listed build/lint-default tests)
  mapfile -t fuzz < <(listed build/lint-fuzz tests/fuzz)
  local own=(tests/posix/record_terminal_keys.cpp tests/posix/wayland_keys.cpp bench/*.cpp)
  tidy -p build/lint-default "${tests[@]}" "${own[@]}" || failed=1
  tidy -p build/lint-fuzz "${fuzz[@]}" || failed=1
  # cppcheck reads a failed ASSERT as a throw, and counts the descriptor
  # that ASSERT_GE(fd, 0) has just found invalid as leaked on that path.
  check_tests --library=posix --suppress=resourceLeak:tests/posix/typed_terminal_test.cpp \
    "${tests[@]}" "${own[@]}" "${fuzz[@]}" tests/*.h \
    tests/posix/*.h tests/fuzz/*.h || failed=1
}

# This platform's lint step, sourced by tools/lint.sh, which gives it the
# shared sources, tidy, check, check_tests, configure, configure_runners,
# listed, a scratch folder and `failed`, set when a checker reports.
# shellcheck shell=bash
: "${shared[@]:?}" "${scratch:?}" "${failed?}"
platform_lint() {
  configure dos -DBUILD_TESTING=OFF
  # Two of the flags are g++'s own and clang stops at them; they only steer
  # code generation. bugprone-dynamic-static-initializers is on only here (no
  # thread-safe statics) and flags every extern table declared in a header,
  # where nothing is initialised; a DOS program has one thread and no static
  # constructors. The stand-in headers in console/dos/include come in as
  # system headers; cppcheck reads them below.
  sed -e 's/ -fno-tree-loop-distribute-patterns//g' -e 's/ -mpreferred-stack-boundary=[0-9]*//g' \
    build/lint-dos/compile_commands.json >"$scratch/compile_commands.json"
  tidy -p "$scratch" --checks=-bugprone-dynamic-static-initializers "${shared[@]}" \
    console/dos/*.cpp || failed=1
  # cppcheck does not read what an asm statement writes, so a result that only
  # an asm sets (such as the carry flag of a DOS call) looks constant to it.
  # The stand-ins for the C++ library headers of the DOS build have no suffix.
  check -I console/dos/include --suppress=knownConditionTrueFalse:console/dos/dos_console.cpp \
    "${shared[@]}" console/dos/*.cpp console/dos/*.h console/dos/include/* || failed=1

  # The runners of its cases, host programs that start DOSBox; the helpers
  # they run are assembly.
  configure_runners dos
  local runners
  mapfile -t runners < <(listed build/lint-dos-runners tests/dos)
  tidy -p build/lint-dos-runners "${runners[@]}" || failed=1
  check_tests --library=posix "${runners[@]}" tests/dos/*.h || failed=1
}

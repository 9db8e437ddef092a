# The platforms, for the scripts to source. Each is a folder console/<name>/
# that builds the programs, a folder tests/<name>/ with its cases, and
# presets (configure, build, test, workflow) of the name in `platform_preset`.
# shellcheck shell=bash
platforms=(posix dos windows)

# The workflow preset that configures, builds and tests a platform.
platform_preset() {
  case $1 in
    posix) echo test ;;
    *) echo "$1" ;;
  esac
}

# The commands a platform's tests need beyond cmake and g++, each with the
# Debian package that has it.
platform_tools() {
  case $1 in
    posix) echo "tmux:tmux" ;;
    dos) echo "dosbox:dosbox nasm:nasm" ;;
    windows) echo "x86_64-w64-mingw32-g++:g++-mingw-w64-x86-64 wine:wine Xvfb:xvfb xdotool:xdotool" ;;
  esac
}

# What of that is missing here, as Debian packages; GoogleTest, which every
# platform's tests need, shows by its header.
platform_missing() {
  local missing=() tool
  [ -f /usr/include/gtest/gtest.h ] || [ -f /usr/local/include/gtest/gtest.h ] ||
    missing+=(libgtest-dev)
  for tool in $(platform_tools "$1"); do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
  done
  echo "${missing[*]}"
}

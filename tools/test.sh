#!/usr/bin/env bash
# Every test whose tools are on this machine: each platform's workflow
# (configure, build, ctest), then one line naming the platforms it skipped
# and the Debian packages they lack. With CI set, a skipped platform fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/platforms.sh

skipped=()
for platform in "${platforms[@]}"; do
  missing=$(platform_missing "$platform" test)
  if [ -n "$missing" ]; then
    skipped+=("$platform (needs $missing)")
    continue
  fi
  echo "test: $platform"
  cmake --workflow --preset "$(platform_workflow "$platform")"
done
if [ ${#skipped[@]} -gt 0 ]; then
  joined=$(printf '%s, ' "${skipped[@]}")
  echo "test: skipped ${joined%, }"
  [ -z "${CI:-}" ] || exit 1
fi

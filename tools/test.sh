#!/usr/bin/env bash
# Every test whose tools are on this machine: each platform's workflow
# (configure, build, ctest), then one line naming the platforms it skipped
# and the Debian packages they lack. With CI set, a skipped platform fails;
# without, only a run that tested no platform at all does.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/platforms.sh

skipped=()
tested=0
for platform in "${platforms[@]}"; do
  missing=$(platform_missing "$platform" test)
  if [ -n "$missing" ]; then
    skipped+=("$platform (needs $missing)")
    continue
  fi
  echo "test: $platform"
  cmake --workflow --preset "$(platform_workflow "$platform")"
  tested=$((tested + 1))
done
if [ ${#skipped[@]} -gt 0 ]; then
  joined=$(printf '%s, ' "${skipped[@]}")
  echo "test: skipped ${joined%, }"
  [ -z "${CI:-}" ] || exit 1
fi
if [ "$tested" -eq 0 ]; then
  # The host's own platform is the first, and the one most are after.
  echo "test: no test ran; this machine's own, ${platforms[0]}, needs the Debian packages" \
    "$(platform_missing "${platforms[0]}" test)" >&2
  exit 1
fi

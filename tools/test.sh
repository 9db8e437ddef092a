#!/usr/bin/env bash
# Every test whose tools are on this machine: each platform's workflow
# (configure, build, ctest), then one line naming the platforms it skipped
# and the Debian packages they lack, and the copies of a tested platform's
# cases that ran without a tool they need (configuring's "X not found
# (Debian: P): ..." lines, and the cases that ctest ran as skipped, which
# say why as "NAME: skipped, WHY"). With CI set, a skipped platform fails;
# without, only a run that tested no platform at all does; a skipped copy
# fails neither.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/platforms.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
skipped=()
partly=()
tested=0
for platform in "${platforms[@]}"; do
  missing=$(platform_missing "$platform" test)
  if [ -n "$missing" ]; then
    skipped+=("$platform (needs $missing)")
    continue
  fi
  echo "test: $platform"
  preset=$(platform_workflow "$platform")
  cmake --workflow --preset "$preset" 2>&1 | tee "$work/$platform.log"
  tested=$((tested + 1))
  # What ran without a tool it needs, in the platform's words.
  sed -n 's/^-- .* not found (Debian: \([^)]*\)): \(.*\)$/\2 (needs \1)/p' "$work/$platform.log" >"$work/notes"
  log=build/$preset/Testing/Temporary/LastTest.log
  [ ! -f "$log" ] || sed -n 's/^\([^ :][^:]*\): skipped, \(.*\)$/\1 skipped, \2/p' "$log" | sort -u >>"$work/notes"
  while read -r note; do partly+=("in $platform, $note"); done <"$work/notes"
done
if [ $((${#skipped[@]} + ${#partly[@]})) -gt 0 ]; then
  joined=$(printf '%s; ' "${skipped[@]}" "${partly[@]}")
  echo "test: skipped ${joined%; }"
  [ ${#skipped[@]} -eq 0 ] || [ -z "${CI:-}" ] || exit 1
fi
if [ "$tested" -eq 0 ]; then
  # The host's own platform is the first, and the one most are after.
  echo "test: no test ran; this machine's own, ${platforms[0]}, needs the Debian packages" \
    "$(platform_missing "${platforms[0]}" test)" >&2
  exit 1
fi

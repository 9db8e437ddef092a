#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, 30 by default), starting from the committed seeds. Any
# finding fails the run and leaves its input as crash-* in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The targets run side by side, each for the whole time, and each one's
# report is shown once they have all ended.
targets=(key_decoder terminal_talk teskaro unteskaro)
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  echo "fuzz: $target for ${seconds}s"
  (cd build/fuzz && "./tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=0 \
    "$work/$target" "../../tests/fuzz/corpus/$target" 2>"$work/$target.log") &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    grep -E '^Done' "$work/$target.log" || true
  else
    tail -n 40 "$work/$target.log" >&2
    echo "fuzz: $target fails (above)" >&2
    failed=1
  fi
done
exit "$failed"

#!/usr/bin/env bash
# Runs every end-to-end case of both programs under valgrind's memcheck and
# insists on no memory errors and no heap allocation at all.
#
# The two families over every code 0..255 (Encoder.EveryByteAsTheFirstKey,
# Decoder.EverySixteenthByte) run here as a sample, TESKARO_TEST_SAMPLE=1:
# every 17th code, the codes where the behaviour changes (0, 19, 20, 127, 128,
# 255) and, for the 16th byte, the nine service suffixes. 512 valgrind starts
# would not fit a 2-core CI machine; the full families run natively in ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Under valgrind a program does not stop on its own raise(SIGTSTP), so the
# cases of a stop and a continue at the prompt run only natively.
TESKARO_TEST_SAMPLE=1 TESKARO_TEST_WRAPPER="valgrind --tool=memcheck --error-exitcode=99 --log-file=$logs/%p.log" \
  ctest --preset default -j "$(nproc)" -R '^(Piped|Encoder|Decoder|RoundTrip|EncoderAtTerminal|DecoderAtTerminal|Terminal|TerminalInput|TerminalOutput|TypedKeys)\.' \
  -E '^(Terminal\.(StopRestoresAndContinueGoesOn|RedrawAfterAStopWithTheHelpShownIsThePromptLine|ContinuedInTheBackgroundThenInFront)|TerminalOutput\.StopAndContinueWhileBlockedWriting)$'

runs=0
bad=0
for log in "$logs"/*.log; do
  runs=$((runs + 1))
  if ! grep -q 'total heap usage: 0 allocs' "$log" || ! grep -q 'ERROR SUMMARY: 0 errors' "$log"; then
    bad=$((bad + 1))
    echo "memcheck: $(grep -E 'Command:|heap usage|ERROR SUMMARY' "$log" | tr -s ' ')" >&2
  fi
done
echo "memcheck: $runs runs, $bad with memory errors or heap allocations"
[ "$runs" -gt 0 ] && [ "$bad" -eq 0 ]

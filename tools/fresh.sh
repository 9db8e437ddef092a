#!/usr/bin/env bash
# README on a new machine: a minimal Debian (mmdebstrap's apt variant:
# Debian's essential packages and apt) with only the packages that README's
# Requirements list for running and for testing, in which README's first
# lines run as written on the last commit: each program's build-and-start
# line, with piped input so that the program ends, then the test line.
# Needs root and mmdebstrap, and reaches Debian's package mirror.
#   tools/fresh.sh [SUITE]      (bookworm)
set -euo pipefail
cd "$(dirname "$0")/.."
suite=${1:-bookworm}
fail() {
  echo "fresh: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "needs root, for mmdebstrap and chroot"
command -v mmdebstrap >/dev/null || fail "needs mmdebstrap (apt-get install mmdebstrap)"

# shellcheck disable=SC2016 # the backticks are Markdown's
# The packages of the Requirements rows "run" and "test", and the lines of
# README's first block.
packages=$(awk -F'|' '$2 ~ /^ *(run|test) *$/ { print $3 }' README.md | grep -o '`[^`]*`' | tr -d '`' |
  sort -u | paste -sd, -)
[ -n "$packages" ] || fail "README.md's Requirements have no rows run and test"
mapfile -t lines < <(awk '/^```/ { if (open) exit; open = 1; next } open' README.md)
start_teskaro=$(printf '%s\n' "${lines[@]}" | grep -x '.* && build/default/teskaro') ||
  fail "README.md's first block has no line that starts build/default/teskaro"
start_unteskaro=$(printf '%s\n' "${lines[@]}" | grep -x '.* && build/default/unteskaro') ||
  fail "README.md's first block has no line that starts build/default/unteskaro"
# The test line is the block's last, as .ci/run takes it.
test_line=${lines[-1]}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git archive --prefix=teskaro/ HEAD >"$work/source.tar"
# Run inside the new root, as a user who has just cloned the repository.
cat >"$work/inside.sh" <<EOF
set -eu
cd /root/teskaro
mangle=EGFCEFEECACACACACACACACACACACACA
seconds() { echo "\$((\$(date +%s) - started)) s"; }
started=\$(date +%s)
out=\$(printf 'fred\\r' | sh -c '$start_teskaro')
case \$out in *"Mangled : \$mangle") ;; *) echo "fresh: teskaro wrote: \$out" >&2; exit 1 ;; esac
echo "fresh: the build-and-start line of teskaro ran (\$(seconds))"
started=\$(date +%s)
out=\$(printf '%s' "\$mangle" | sh -c '$start_unteskaro')
case \$out in *"Server Service [20h]") ;; *) echo "fresh: unteskaro wrote: \$out" >&2; exit 1 ;; esac
echo "fresh: the build-and-start line of unteskaro ran (\$(seconds))"
started=\$(date +%s)
$test_line </dev/null >/root/test.log 2>&1 || { cat /root/test.log >&2; exit 1; }
grep 'tests passed' /root/test.log
echo "fresh: the test line ran (\$(seconds))"
EOF

echo "fresh: Debian $suite with $packages"
started=$(date +%s)
# The null format keeps nothing: the root lives as long as mmdebstrap runs,
# with /dev, /proc and /sys mounted for the hooks.
mmdebstrap --quiet --variant=apt --format=null --include="$packages" \
  --customize-hook="tar -x -C \"\$1/root\" <'$work/source.tar'" \
  --customize-hook="cp '$work/inside.sh' \"\$1/root/inside.sh\"" \
  --customize-hook="chroot \"\$1\" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin sh /root/inside.sh" \
  "$suite" /dev/null
echo "fresh: ok in $(($(date +%s) - started)) s"

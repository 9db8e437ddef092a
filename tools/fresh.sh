#!/usr/bin/env bash
# README on a new machine: a minimal Debian (tools/debian_root.sh) in which
# README's first block and its Installing block run as written on the last
# commit, each in a fresh copy of it, with only the packages of their
# Requirements rows. With run's: each program's build-and-start line (with
# piped input, so that the program ends), then the test line, which can test
# nothing yet and must fail, naming GoogleTest. With install's too: the
# Installing block, line by line, and the Debian package it made installed.
# With the packages that the failed test line named (which must be its
# row's) too: the test line, which must pass, and its last line, which says
# what it skipped. With the manual pages' row too: man shows both pages.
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

# The packages of a Requirements row: those it names, and those of the rows
# it takes over ("run's").
row_packages() {
  local cell ref
  cell=$(awk -F'|' -v row="$1" '{ name = $2; gsub(/^ +| +$/, "", name) } name == row { print $3; exit }' \
    README.md)
  [ -n "$cell" ] || fail "README.md's Requirements have no row $1"
  # shellcheck disable=SC2016 # the backticks are Markdown's
  grep -o '`[^`]*`' <<<"$cell" | tr -d '`'
  { grep -o "[a-z]*'s" <<<"$cell" || true; } | sed "s/'s\$//" | while read -r ref; do row_packages "$ref"; done
}
# The packages of the rows given, one a line; of the first row alone with
# --include's commas.
rows() { for row in "$@"; do row_packages "$row"; done | sort -u; }
run_packages=$(rows run | paste -sd, -)
install_more=$(comm -13 <(rows run) <(rows run install) | paste -sd ' ' -)
test_row=$(rows test | paste -sd ' ' -)
man_more=$(rows 'reading the manual pages' | paste -sd ' ' -)

# README's first block, and the first after the heading Installing.
mapfile -t lines < <(awk '/^```/ { if (open) exit; open = 1; next } open' README.md)
mapfile -t installing < <(awk '/^## Installing$/ { after = 1 } after && /^```/ { if (open) exit; open = 1; next }
  open' README.md)
[ ${#installing[@]} -gt 0 ] || fail "README.md's Installing has no block"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' "${lines[@]}" | grep -x '.* && build/default/teskaro' >"$work/teskaro.sh" ||
  fail "README.md's first block has no line that starts build/default/teskaro"
printf '%s\n' "${lines[@]}" | grep -x '.* && build/default/unteskaro' >"$work/unteskaro.sh" ||
  fail "README.md's first block has no line that starts build/default/unteskaro"
# The test line is the block's last, as .ci/run takes it.
printf '%s\n' "${lines[-1]}" >"$work/test.sh"
printf '%s\n' "${installing[@]}" >"$work/installing.sh"
printf 'install_more="%s"\ntest_row="%s"\nman_more="%s"\n' "$install_more" "$test_row" "$man_more" >"$work/rows.sh"
git archive --prefix=teskaro/ HEAD >"$work/source.tar"

# Run inside the new root, as a user who has just cloned the repository:
# each block in a clone of its own.
cat >"$work/inside.sh" <<'EOF'
set -eu
. ./rows.sh
work=$(pwd)
mangle=EGFCEFEECACACACACACACACACACACACA
seconds() { echo "$(($(date +%s) - started)) s"; }
clone() { mkdir "$work/$1" && tar -x -C "$work/$1" -f "$work/source.tar" && cd "$work/$1/teskaro"; }
# The packages, one a word; apt's output only when it fails.
more() {
  apt-get install -y -qq --no-install-recommends $1 >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
}

clone first
started=$(date +%s)
out=$(printf 'fred\r' | sh "$work/teskaro.sh")
case $out in *"Mangled : $mangle") ;; *) echo "fresh: teskaro wrote: $out" >&2; exit 1 ;; esac
echo "fresh: the build-and-start line of teskaro ran ($(seconds))"
started=$(date +%s)
out=$(printf '%s' "$mangle" | sh "$work/unteskaro.sh")
case $out in *"Server Service [20h]") ;; *) echo "fresh: unteskaro wrote: $out" >&2; exit 1 ;; esac
echo "fresh: the build-and-start line of unteskaro ran ($(seconds))"
if sh "$work/test.sh" </dev/null >"$work/test.log" 2>&1; then
  cat "$work/test.log" >&2
  echo "fresh: the test line passed without GoogleTest" >&2
  exit 1
fi
grep 'no test ran.*libgtest-dev' "$work/test.log" ||
  { cat "$work/test.log" >&2; echo "fresh: the test line did not name GoogleTest" >&2; exit 1; }
hint=$(sed -n 's/.*no test ran.*needs the Debian packages //p' "$work/test.log")

more "$install_more"
clone second
started=$(date +%s)
sh -e "$work/installing.sh" </dev/null >"$work/installing.log" 2>&1 ||
  { cat "$work/installing.log" >&2; echo "fresh: the Installing block failed" >&2; exit 1; }
out=$(printf 'fred\r' | /usr/local/bin/teskaro)
case $out in *"Mangled : $mangle") ;; *) echo "fresh: the installed teskaro wrote: $out" >&2; exit 1 ;; esac
[ -f /usr/local/share/doc/teskaro/README ] && [ -f /usr/local/share/man/man1/teskaro.1 ]
more ./build/default/teskaro_*.deb
out=$(printf '%s' "$mangle" | /usr/bin/unteskaro)
case $out in *"Server Service [20h]") ;; *) echo "fresh: the packaged unteskaro wrote: $out" >&2; exit 1 ;; esac
echo "fresh: the Installing block ran, and its package installs ($(seconds))"

# The packages that the test line named, and no more: they are its row's,
# and with them it passes, its last line saying what it skipped.
for package in $hint; do
  case " $test_row " in *" $package "*) ;; *)
    echo "fresh: the test line names $package, which the test row lacks" >&2; exit 1 ;;
  esac
done
more "$hint"
cd "$work/first/teskaro"
started=$(date +%s)
sh "$work/test.sh" </dev/null >"$work/test.log" 2>&1 || { cat "$work/test.log" >&2; exit 1; }
grep 'tests passed' "$work/test.log"
echo "fresh: the test line ran with $hint ($(seconds)); it ended: $(tail -n 1 "$work/test.log")"

# The pages as README says to read them.
more "$man_more"
for page in encoder/teskaro.1 decoder/unteskaro.1; do
  man -P cat "./$page" 2>&1 | grep -q '^THE TERMINAL' ||
    { man -P cat "./$page" >&2; echo "fresh: man does not show $page" >&2; exit 1; }
done
echo "fresh: man shows the manual pages"
EOF

echo "fresh: Debian $suite with $run_packages; then $install_more; then what the test line names; then $man_more"
started=$(date +%s)
source tools/debian_root.sh
debian_root "$suite" "$run_packages" "$work" inside.sh
echo "fresh: ok in $(($(date +%s) - started)) s"

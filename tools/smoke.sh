# The smoke cases of tests/smoke_cases.txt against the programs in a folder,
# for the scripts to source: smoke FOLDER runs each and compares the exact
# bytes. (Neither program writes a final line end.)
# shellcheck shell=bash
smoke() {
  local folder=$1 program keys expected got
  local tests
  tests="$(dirname "${BASH_SOURCE[0]}")/../tests"
  # shellcheck source=tests/texts.sh
  source "$tests/texts.sh"
  while IFS=$'\t' read -r program keys expected; do
    case $program in '#'* | '') continue ;; esac
    expected=$(expand_texts "$expected")
    # shellcheck disable=SC2059 # the fields are printf formats
    got=$(printf "$keys" | "$folder/$program" | od -An -c)
    # shellcheck disable=SC2059
    [ "$got" = "$(printf "$expected" | od -An -c)" ] || {
      echo "smoke: $folder/$program wrote:" >&2
      printf "$keys" | "$folder/$program" | od -c >&2
      return 1
    }
    echo "smoke: $folder/$program ok"
  done <"$tests/smoke_cases.txt"
}

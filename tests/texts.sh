# The programs' texts of tests/texts.h, for the shell tests to source.
# shellcheck shell=bash
texts_header="$(dirname "${BASH_SOURCE[0]}")/texts.h"

# text_format NAME: a text as a printf format (its C escapes are printf's).
# NAME is a constant of texts.h, or the pair of a service row for its line.
text_format() {
  awk -v name="$1" '
    # The string literals of a line, joined, or only the last of them.
    function literals(line, last, out, one) {
      out = ""
      while (match(line, /"([^"\\]|\\.)*"/)) {
        one = substr(line, RSTART + 1, RLENGTH - 2)
        out = last ? one : out one
        line = substr(line, RSTART + RLENGTH)
        seen = 1
      }
      return out
    }
    !taking && index($0, "{\"" name "\", ") { text = literals($0, 1); found = 1; exit }
    !taking && $0 ~ (" " name " =( |$)") { taking = 1; sub(/^[^=]*=/, "") }
    taking { text = text literals($0, 0); if ($0 ~ /;[ \t]*$/) { found = 1; exit } }
    # A text that is not written as literals (one taken from a table, say)
    # has no bytes here.
    END { if (!found || !seen) exit 1; printf "%s", text }
  ' "$texts_header" || { echo "texts: no text $1 in $texts_header" >&2; return 1; }
}

# text NAME: the text's bytes.
text() {
  local format
  format=$(text_format "$1") || return 1
  # shellcheck disable=SC2059 # a text of texts.h is a printf format
  printf "$format"
}

# expand_texts FORMAT: a printf format with each {NAME} replaced by that
# text's format.
expand_texts() {
  local rest=$1 out="" format
  while [[ $rest =~ \{([A-Za-z0-9_]+)\} ]]; do
    format=$(text_format "${BASH_REMATCH[1]}") || return 1
    out+="${rest%%"${BASH_REMATCH[0]}"*}$format"
    rest=${rest#*"${BASH_REMATCH[0]}"}
  done
  printf '%s' "$out$rest"
}

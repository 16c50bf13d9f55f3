#!/usr/bin/env bash
# A manual page renders without a single warning, with man and with groff's
# full warning set, and holds its sections, options and exit statuses: each
# line of PATTERNS is an extended regular expression that some line of the
# page rendered 80 columns wide must match.
# Usage: manpage_check.sh MANUAL_PAGE PATTERNS
set -euo pipefail
page=$1
patterns=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

MANWIDTH=80 man -l "$page" >"$work/page.txt" 2>"$work/man.err"
groff -man -ww -z "$page" 2>"$work/groff.err"
for log in man groff; do
  if [[ -s "$work/$log.err" ]]; then
    echo "$log warned:" >&2
    cat "$work/$log.err" >&2
    status=1
  fi
done

while IFS= read -r pattern; do
  grep -Eq -- "$pattern" "$work/page.txt" || { echo "not in the page: $pattern" >&2; status=1; }
done <"$patterns"

exit $status

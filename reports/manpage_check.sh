#!/usr/bin/env bash
# The manual page renders without a single warning, with man and with groff's
# full warning set, and holds its sections, options and exit statuses.
# Usage: manpage_check.sh MANUAL_PAGE
set -euo pipefail
page=$1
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

# Section headings start the line; entries of a tagged list are indented.
while IFS= read -r pattern; do
  grep -Eq -- "$pattern" "$work/page.txt" || { echo "not in the page: $pattern" >&2; status=1; }
done <<'EOF'
^SYNOPSIS$
^ +trepgen \[-ooutfile\] \[-hheaderfile\] \[-llogfile\] \[-v\] \[-e\] \[--\] file\.rod
^ +trepgen --help \| --version$
^OPTIONS$
^ +-ooutfile$
^ +-v +Verbose
^ +-- +Ends the options
^FILES$
^ +file\.req\.xml\.XXXXXX\.tmp$
^ENVIRONMENT$
^ +ZORVEXDIR$
^EXIT STATUS$
^ +0 +Every ROD file named got its report in place
^ +1 +At least one ROD file got no report in place
^ +255 +No argument at all
^ +7 +ZORVEXDIR is unset or empty\.$
^EXAMPLES$
EOF

exit $status

#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the installation
# is complete and usable: the program finds its French catalogue through
# ZORVEXDIR set to the prefix, and the companion finds its style sheets in
# the installation it belongs to, without ZORVEXDIR.
# Usage: install_check.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
status=0

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log"

for file in bin/trepgen bin/trepgen-html lib/locale/trepgen_fr.qm lib/locale/trepgen-html_fr.qm \
            lib/reports/testreq_report.xsl \
            lib/reports/testreq_common.xsl lib/reports/testreq_report.css share/man/man1/trepgen.1 share/man/man1/trepgen-html.1; do
  [[ -f "$prefix/$file" ]] || { echo "not installed: $file" >&2; status=1; }
done
for program in trepgen trepgen-html; do
  [[ -x "$prefix/bin/$program" ]] || { echo "not executable: bin/$program" >&2; status=1; }
done

# The installed companion renders a report with the installed style sheets.
report=$(cd "$(dirname "$0")/.." && pwd)/examples/stack.expected.req.xml
if env -u ZORVEXDIR "$prefix/bin/trepgen-html" -o "$prefix/pages" "$report" 2>"$prefix/html.err"; then
  grep -q 'Failed tests (2)' "$prefix/pages/stack.expected.html" || { echo "installed page lacks its failed tests" >&2; status=1; }
else
  echo "installed trepgen-html failed: $(cat "$prefix/html.err")" >&2
  status=1
fi

# The installed companion finds its French catalogue in the same
# installation, without ZORVEXDIR.
if env -u ZORVEXDIR -u LC_ALL -u LC_MESSAGES LANG=fr_FR.UTF-8 "$prefix/bin/trepgen-html" -o "$prefix/pages-fr" \
    "$report" 2>"$prefix/html.err"; then
  grep -q 'Tests en échec (2)' "$prefix/pages-fr/stack.expected.html" ||
    { echo "installed page is not in French" >&2; status=1; }
else
  echo "installed trepgen-html failed in French: $(cat "$prefix/html.err")" >&2
  status=1
fi

# Without argument: banner and usage line, in French, on the standard error
# stream only; exit status 255.
set +e
env -u LC_ALL -u LC_MESSAGES ZORVEXDIR="$prefix" LANG=fr_FR.UTF-8 \
  "$prefix/bin/trepgen" >"$prefix/stdout" 2>"$prefix/stderr"
code=$?
set -e
if [[ $code -ne 255 ]]; then
  echo "exit status $code, expected 255" >&2
  status=1
fi
if ! grep -q '^Utilisation :' "$prefix/stderr"; then
  echo "no French usage line on the standard error stream:" >&2
  cat "$prefix/stderr" >&2
  status=1
fi
if [[ -s "$prefix/stdout" ]]; then
  echo "unexpected standard output:" >&2
  cat "$prefix/stdout" >&2
  status=1
fi

exit $status

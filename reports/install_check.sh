#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the installation
# is complete and usable: the program finds its French catalogue through
# ZORVEXDIR set to the prefix.
# Usage: install_check.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
status=0

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log"

for file in bin/trepgen lib/locale/trepgen_fr.qm lib/reports/testreq_report.xsl \
            share/man/man1/trepgen.1; do
  [[ -f "$prefix/$file" ]] || { echo "not installed: $file" >&2; status=1; }
done
[[ -x "$prefix/bin/trepgen" ]] || { echo "not executable: bin/trepgen" >&2; status=1; }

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

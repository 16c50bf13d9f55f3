#!/usr/bin/env bash
# Converts the bundled example run and says where its report is.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/demo"
mkdir -p "$out"
cp "$root/examples/stack.rod" "$root/examples/stack_env.txt" "$out/"
cd "$out"
ZORVEXDIR="$build" "$build/trepgen" -e -hstack_env.txt -ldemo.log stack.rod
echo "Report: $out/stack.req.xml"
stylesheet="$build/lib/reports/testreq_report.xsl"
if [[ -f "$stylesheet" ]] && command -v xsltproc >/dev/null; then
  xsltproc -o stack.html "$stylesheet" stack.req.xml
  echo "Page:   $out/stack.html"
fi

#!/usr/bin/env bash
# Converts the bundled example run, renders it with the companion and says
# which page to open.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
out="$build/demo"
mkdir -p "$out"
cp "$root/examples/stack.rod" "$root/examples/stack_env.txt" "$out/"
cd "$out"
ZORVEXDIR="$build" "$build/trepgen" -e -hstack_env.txt -ldemo.log stack.rod
"$build/trepgen-html" -o html --junit stack.junit.xml stack.req.xml
echo "Report: $out/stack.req.xml"
echo "JUnit:  $out/stack.junit.xml"
echo "Open this page in a browser: $out/html/stack.html"
echo "  (all reports: $out/html/index.html)"

#!/usr/bin/env bash
# Renders the bundled example report and checks the figures a reader sees:
# counts, statuses and the requirement index.
# Usage: example_check.sh STYLE_SHEET EXAMPLE_REPORT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/page_text.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xsltproc --nonet "$1" "$2" >"$work/page.html"
page_text "$work/page.html" >"$work/page.txt"
expect_lines "$work/page.txt" <<'LINES'
Run status|KO|
Services|2 (0 OK, 2 KO)|
Tests|4|
Tests passed|2|
Tests failed|2|
push|unit|KO|1|1|2|50%|
pop|unit|KO|1|1|2|50%|
OK Test push_one
KO Test push_full
SRS_STACK_012|KO|level=high ref=/home/qa/specs/stack.txt|
Coverage of stack.c: 2/3 branches 66.7%
SRS_STACK_000|KO|run KO|
SRS_STACK_010|KO|push service KO|
LINES

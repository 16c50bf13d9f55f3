#!/usr/bin/env bash
# Renders requirement reports with the style sheet (xsltproc) and checks what
# a reader sees: the summary figures, the run information, the services with
# their tests, elements, comments, requirements and coverage, and the
# requirement index.
# Usage: render_check.sh STYLE_SHEET SAMPLE_REPORT
set -euo pipefail
xsl=$1
sample=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/page_text.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() {  # report, name: page text in $work/name.txt; xsltproc must be silent
  xsltproc --nonet "$xsl" "$1" >"$work/$2.html" 2>"$work/$2.err"
  if [[ -s "$work/$2.err" ]]; then
    echo "xsltproc complained about $1:" >&2
    cat "$work/$2.err" >&2
    return 1
  fi
  page_text "$work/$2.html" >"$work/$2.txt"
}

status=0

# The sample: two services, a failed test, elements, requirements with
# attributes at every level, comments, coverage, ENV_INFO and typed entries.
render "$sample" sample
expect_lines "$work/sample.txt" <<'EOF' || status=1
Requirement report: stack (KO)
Run status|KO|
Services|2 (1 OK, 1 KO)|
Tests|4|
Tests passed|3|
Tests failed|1|
Requirements|5 (1 OK, 4 KO)|
75% (3 of 4 tests passed)
push|unit|KO|2|1|3|66.7%|
pop||OK|1|0|1|100%|
Report name|stack|
Test script|stack.ptu|
Run date|2024-05-02 09:15|
TARGET_NAME|arm|
NOTES|nightly build|
HOST|Machine|VALUE|pc12|
COMPILER|gcc|VERSION|12.2|
Nightly run of the stack module
REQ_STACK|KO|level=high|
KO Service push unit
2 passed, 1 failed, 3 tests
Pushes onto the stack
REQ_PUSH|KO|level=high att_2=reviewed|
OK Test push_one
OK Element e1
REQ_BOUNDS|OK|limit=16|
KO Test push_full
Push on a full stack: vérifié
REQ_PUSH_1|KO||
KO Element e1
OK Test push_many
OK Service pop
REQ_POP|OK|att_1=first att_2=part|
Coverage of stack.c: 4/6 branches 66.7%
while (i != n)|3|4|
Coverage of list.c: 0/2 branches 0%
REQ_BOUNDS|KO|push / push_one / e1 element OK push / push_full test KO|
REQ_POP|OK|pop / pop_empty test OK|
REQ_PUSH|KO|push service KO|
REQ_PUSH_1|KO|push / push_one test OK push / push_full test KO|
REQ_STACK|KO|run KO|
push / push_one test|stack.c|4/6|66.7%|
pop / pop_empty test|stack.c|5/5|100%|
pop service|list.c|0/2|0%|
EOF

# The requirement index holds each name once, sorted.
index=$(sed -n '/^Requirement index$/,/^Coverage$/p' "$work/sample.txt" |
        sed -n 's/^\(REQ_[A-Z0-9_]*\)|.*/\1/p' | tr '\n' ' ')
if [[ "$index" != "REQ_BOUNDS REQ_POP REQ_PUSH REQ_PUSH_1 REQ_STACK " ]]; then
  echo "requirement index rows: '$index'" >&2
  status=1
fi

# A run without services, header file, requirements or coverage.
printf '%s\n' '<?xml version="1.0" encoding="utf-8"?>' \
  '<?xml-stylesheet type="text/xsl" href="testreq_report.xsl" ?>' \
  '<!-- Zorvex/lib/reports/testreq_report.xsl -->' \
  '<RUN TESTSUITE_PATH="" AUTHOR="Unknown" STATUS="OK">' \
  $'\t<REPORT_INFO>' $'\t</REPORT_INFO>' >"$work/empty.req.xml"
printf '</RUN>' >>"$work/empty.req.xml"
render "$work/empty.req.xml" empty
expect_lines "$work/empty.txt" <<'EOF' || status=1
Run status|OK|
Services|0 (0 OK, 0 KO)|
Tests|0|
Requirements|0 (0 OK, 0 KO)|
No test in this report.
No identification data in the test run.|
No environment information (no header file was given).
No service in this report.
No requirement in this report.
No coverage result in this report.
EOF

exit $status

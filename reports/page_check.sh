#!/usr/bin/env bash
# trepgen-html as a reader and a shell see it, without a browser: the pages
# and the index it writes (their text, order and markup), the same facts as
# the page that xsltproc makes with testreq_report.xsl, French labels, a report that is not well-formed, progress on a
# terminal, --help and --version.
# Usage: page_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/reports/page_text.sh"
html=$build/trepgen-html
sheets=$build/lib/reports
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

example=$source_dir/examples/stack.expected.req.xml
sample=$source_dir/reports/testdata/sample.req.xml

# A report whose passed service comes first and whose requirement with a
# failed holder sorts last by name; one without anything; one cut short.
cat >"$work/order.req.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<RUN TESTSUITE_PATH="/qa/order" AUTHOR="qa" STATUS="KO">
	<REPORT_INFO REPORT_NAME="order">
	</REPORT_INFO>
	<SERVICE NAME="alpha" TYPE="unit" STATUS="OK" NB_VALID="1" NB_INVALID="0" NB_TEST="1" >
		<TEST NAME="a1" STATUS="OK" >
			<REQUIREMENTS>
				<REQUIREMENT NAME="A_REQ" STATUS="OK" VALUE="">
				</REQUIREMENT>
			</REQUIREMENTS>
			<COVERAGE_RESULT MODULE="m.c">
				<COVERAGE_DETAILS BRANCH_NUMBER="4" COVERED_BRANCH="4" CODE="if (a)">
				</COVERAGE_DETAILS>
			</COVERAGE_RESULT>
		</TEST>
		<COVERAGE_RESULT MODULE="n.c">
			<COVERAGE_DETAILS BRANCH_NUMBER="10" COVERED_BRANCH="1" CODE="while (b)">
			</COVERAGE_DETAILS>
		</COVERAGE_RESULT>
	</SERVICE>
	<SERVICE NAME="beta" TYPE="unit" STATUS="KO" NB_VALID="0" NB_INVALID="1" NB_TEST="1" >
		<TEST NAME="b1" STATUS="KO" >
			<REQUIREMENTS>
				<REQUIREMENT NAME="Z_REQ" STATUS="KO" VALUE="">
				</REQUIREMENT>
			</REQUIREMENTS>
			<COVERAGE_RESULT MODULE="m.c">
				<COVERAGE_DETAILS BRANCH_NUMBER="4" COVERED_BRANCH="1" CODE="if (c)">
				</COVERAGE_DETAILS>
			</COVERAGE_RESULT>
		</TEST>
	</SERVICE>
</RUN>
XML
printf '%s\n' '<?xml version="1.0" encoding="utf-8"?>' '<RUN TESTSUITE_PATH="" AUTHOR="Unknown" STATUS="OK">' \
  $'\t<REPORT_INFO>' $'\t</REPORT_INFO>' '</RUN>' >"$work/empty.req.xml"
printf '%s\n' '<?xml version="1.0" encoding="utf-8"?>' '<RUN STATUS="KO">' '<SERVICE NAME="x">' '</RUN>' \
  >"$work/broken.req.xml"

# 1. A run over all of them and a missing one: the broken one is named with
# its line, the missing one with the reason, the others are rendered, and
# the status is 1 at the end.
set +e
"$html" -o "$work/out" "$example" "$sample" "$work/broken.req.xml" "$work/order.req.xml" \
  "$work/empty.req.xml" "$work/missing.req.xml" >"$work/stdout" 2>"$work/stderr"
code=$?
set -e
[[ $code -eq 1 ]] || fail "exit status $code with a broken report, expected 1"
grep -Eq "^trepgen-html: $work/broken.req.xml:4: not well-formed: .*SERVICE" "$work/stderr" ||
  fail "no message naming the broken report and its line: $(cat "$work/stderr")"
grep -Fxq "trepgen-html: $work/missing.req.xml: cannot be read: No such file or directory" "$work/stderr" ||
  fail "no message naming the missing report: $(cat "$work/stderr")"
[[ $(wc -l <"$work/stderr") -eq 2 ]] || fail "other messages than the two expected: $(cat "$work/stderr")"
[[ ! -s "$work/stdout" ]] || fail "unexpected standard output: $(cat "$work/stdout")"
for page in stack.expected.html sample.html order.html empty.html index.html testreq_report.css; do
  [[ -s "$work/out/$page" ]] || fail "not written: $page"
done
# The broken report's page says so, in place of any page an earlier run made.
page_text "$work/out/broken.html" >"$work/broken.txt"
grep -q '^The report could not be read: line 4: not well-formed' "$work/broken.txt" ||
  fail "the broken report's page does not say why: $(cat "$work/broken.txt")"

# page_facts FILE: the text of a page without its navigation (the style
# sheet's page has no campaign to link back to) and the footer that names
# the maker.
page_facts() {
  tr '\n' ' ' <"$1" | perl -pe 's#<nav[ >].*?</nav>##g' >"$work/facts.page"
  page_text "$work/facts.page" | grep -v '^Rendered by '
}

# 2. The pages state the same facts as the pages that xsltproc makes with
# the installed style sheet (counts, statuses, failed tests, services,
# requirements, coverage, run information, in the same order: every line
# of the text but the navigation and the footer), and hold no script, no
# inline style and no other resource than the shared CSS. A report without
# a name is named by its file, where the style sheet names nothing.
for report in "$example" "$sample" "$work/order.req.xml" "$work/empty.req.xml"; do
  page=$(basename "$report" .req.xml).html
  xsltproc --nonet "$sheets/testreq_report.xsl" "$report" >"$work/xsltproc.html"
  file=$(basename "$report")
  page_facts "$work/xsltproc.html" |
    sed -e "s/^\(Requirement report:\) (\(.*\))\$/\1 $file (\2)/" -e "s/^\([A-Z]* Requirement report\)\$/\1 $file/" \
    >"$work/facts.xsltproc"
  page_facts "$work/out/$page" >"$work/facts.html"
  diff -u "$work/facts.xsltproc" "$work/facts.html" >"$work/facts.diff" ||
    fail "$page does not state the facts of the style sheet's page: $(head -20 "$work/facts.diff")"
done
for page in "$work"/out/*.html; do
  if grep -Eiq '<script|<style|[[:space:]]style=|[[:space:]]on[a-z]+=' "$page"; then
    fail "script or inline style in $(basename "$page")"
  fi
  resources=$(grep -Eo '(src|href)="[^"#][^"]*"' "$page" | sort -u | grep -Ev 'href="[a-z_.-]+\.(html|css)(#[^"]*)?"' || true)
  [[ -z "$resources" ]] || fail "$(basename "$page") loads $resources"
done

# 3. The example page: counts, failed tests, services, requirements with a
# KO holder first, coverage per module and per listing.
page_text "$work/out/stack.expected.html" >"$work/stack.txt"
expect_lines "$work/stack.txt" <<'LINES' || status=1
Requirement report: stack (KO)
Tests|4|
Passed|2|
Failed|2|
Services|2 (2 KO)|
Requirements|6 (5 KO)|
Pass rate|50%|
Failed tests (2)
push|push_full|overflow|SRS_STACK_012, SRS_STACK_013|
pop|pop_empty|||
KO push unit 1 passed, 1 failed, 2 tests
KO push_full
pushing onto a full stack must fail
SRS_STACK_012 level=high ref=/home/qa/specs/stack.txt
KO overflow
Coverage stack.c: 2/3 (66.7%)
if (s->top == MAX)|1/2|
stack.c|3|3/6|50%|
run|stack.c|1/1|100%|
push / push_full|stack.c|2/3|66.7%|
pop / pop_empty|stack.c|0/2|0%|
SRS_STACK_013|KO|push / push_full / overflow|
SRS_STACK_011|OK|push / push_one|
Report name|stack|
HOST|Machine|VALUE|build-07|
NOTES|nightly run second line|
LINES
# The failed list comes before the services; links point at anchors that exist.
expect_order "$work/stack.txt" <<'LINES' || status=1
Failed tests (2)
Services
Requirements
Coverage
Run information
LINES
for anchor in $(grep -o 'href="#[^"]*"' "$work/out/stack.expected.html" | sed 's/href="#\(.*\)"/\1/' | sort -u); do
  grep -q "id=\"$anchor\"" "$work/out/stack.expected.html" || fail "link to a missing anchor #$anchor"
done
# Each report's page has the same links at its top and its foot: back to
# the campaign's index first, then its sections.
for page in stack.expected.html sample.html order.html empty.html; do
  navs=$(grep -o '<nav class="pages">\(<a [^>]*>[^<]*</a>\)*</nav>' "$work/out/$page" | sort | uniq -c)
  [[ $(wc -l <<<"$navs") -eq 1 && $navs == *" 2 "* ]] || fail "$page: not the same links at its top and foot: $navs"
  [[ $navs == *'<nav class="pages"><a href="index.html">Campaign</a><a href="#failed">'* ]] ||
    fail "$page: no link back to the campaign first: $navs"
done

# 4. Failing service first and open, the passed one folded; requirement with
# a KO holder first; module totals add up the listings of each module.
page_text "$work/out/order.html" >"$work/order.txt"
expect_order "$work/order.txt" <<'LINES' || status=1
KO beta unit 0 passed, 1 failed, 1 tests
OK alpha unit 1 passed, 0 failed, 1 tests
Z_REQ|KO|beta / b1|
A_REQ|OK|alpha / a1|
m.c|2|5/8|62.5%|
n.c|1|1/10|10%|
LINES
grep -q '<details id="s2" class="svc" open' "$work/out/order.html" || fail "the failing service is not open"
grep -q '<details id="s1" class="svc">' "$work/out/order.html" || fail "the passed service is not folded"
page_text "$work/out/empty.html" >"$work/empty.txt"
expect_lines "$work/empty.txt" <<'LINES' || status=1
Tests|0|
Pass rate|n/a|
No failed test.
No service in this report.
No requirement.
No coverage result.
No identification data in the test run.
No environment information (no header file was given).
Author Unknown
LINES
! grep -q 'Test suite' "$work/empty.txt" || fail "a report without a test suite path names an empty one"
# A report without a name is named by its file.
expect_lines "$work/empty.txt" <<'LINES' || status=1
Requirement report: empty.req.xml (OK)
OK Requirement report empty.req.xml
Rendered by trepgen-html from the report of empty.req.xml.
LINES
grep -q '<td class="svc"' "$work/out/stack.expected.html" || fail "the failed tests' service cell has no class of its own"

# 5. The index: a row per report under its label (its name, or its page's
# when the name is shared), the unreadable one named, totals, and the
# requirements across the reports, KO first, each report that names one
# with its covering and failing tests, linked to the requirement's entry.
page_text "$work/out/index.html" >"$work/index.txt"
expect_lines "$work/index.txt" <<LINES || status=1
Reports|6|
Tests|10|
Passed|6|
Failed|4|
stack.expected stack|KO|4|2|2|50%|
sample stack|KO|4|3|1|75%|
order|KO|2|1|1|50%|
empty|OK|0|0|0|n/a|
$work/broken.req.xml|KO|not readable: 4: not well-formed: Opening and ending tag mismatch: SERVICE line 3 and RUN|
Total|KO|10|6|4|60%|
REQ_PUSH_1|KO|sample: 2 covering, 1 failing|
SRS_STACK_013|KO|stack.expected: 1 covering, 1 failing|
A_REQ|OK|order: 1 covering, 0 failing|
LINES
expect_order "$work/index.txt" <<'LINES' || status=1
Z_REQ|KO|order: 1 covering, 1 failing|
A_REQ|OK|order: 1 covering, 0 failing|
LINES
grep -q 'class="ko" href="sample.html#r-REQ_PUSH_1"' "$work/out/index.html" ||
  fail "the index does not link a failing requirement's entry"
grep -q 'id="r-REQ_PUSH_1"' "$work/out/sample.html" || fail "the linked entry is not on the page"
grep -q 'href="stack.expected.html"' "$work/out/index.html" || fail "the index does not link a page"
cp "$example" "$work/odd #1.req.xml"
"$html" -o "$work/odd" "$work/odd #1.req.xml"
[[ -s "$work/odd/odd #1.html" ]] || fail "no page for a report whose name holds a blank and a '#'"
grep -q 'href="odd%20%231.html"' "$work/odd/index.html" || fail "the index links 'odd #1.html' unescaped"

# 6. French labels under a French locale, whichever variable names it.
for variables in "LANG=fr_FR.UTF-8" "LC_ALL=fr_FR.UTF-8 LANG=C" "LC_MESSAGES=fr_FR.UTF-8 LANG=en_US.UTF-8"; do
  env -u LC_ALL -u LC_MESSAGES -u LANG $variables "$html" -o "$work/fr" "$example" 2>"$work/fr.err" ||
    fail "French run failed: $(cat "$work/fr.err")"
  page_text "$work/fr/stack.expected.html" >"$work/fr.txt"
  expect_lines "$work/fr.txt" <<'LINES' || fail "not French under $variables"
Tests en échec (2)
Réussis|2|
En échec|2|
Taux de réussite|50 %|
KO push unit 1 réussis, 1 en échec, 2 tests
Total par module
LINES
  grep -q '<html lang="fr">' "$work/fr/stack.expected.html" || fail "page language is not fr under $variables"
done
env -u LC_ALL -u LC_MESSAGES LANG=fr_FR.UTF-8 "$html" -o "$work/fr" "$example" "$work/broken.req.xml" \
  2>"$work/fr.err" || true
grep -q 'XML mal formé' "$work/fr.err" || fail "message not in French: $(cat "$work/fr.err")"
LC_ALL=C "$html" -o "$work/en" "$example"
grep -q '<html lang="en">' "$work/en/stack.expected.html" || fail "page language is not en under LC_ALL=C"

# 7. Progress on a terminal when there are many reports, never in a pipe.
many=()
for n in 1 2 3 4 5 6; do cp "$example" "$work/run$n.req.xml"; many+=("$work/run$n.req.xml"); done
script -qec "$html -o $work/many ${many[*]}" /dev/null >"$work/tty.out"
grep -q 'rendering 6/6' "$work/tty.out" || fail "no progress on a terminal: $(cat -v "$work/tty.out")"
"$html" -o "$work/many" "${many[@]}" 2>"$work/pipe.err"
[[ ! -s "$work/pipe.err" ]] || fail "progress written to a pipe: $(cat "$work/pipe.err")"

# 8. The command line: help and version on standard output with status 0;
# a wrong command line gives the usage and status 2.
"$html" --help >"$work/help" || fail "--help status $?"
grep -q '^Usage: trepgen-html -o DIR' "$work/help" || fail "--help has no usage line"
[[ $(grep -c "^  -" "$work/help") -eq 14 ]] || fail "--help does not list the fourteen options"
for option in --all-requirement-changes --history --campaign --trend-campaigns; do
  grep -q -- "^  $option " "$work/help" || fail "--help does not list $option"
done
for option in --requirements --requirement-column --fail-on --baseline; do
  grep -q "^  $option " "$work/help" || fail "--help does not explain $option"
done
grep -q "^  --  " "$work/help" || fail "--help does not explain --"
[[ $("$html" --version) == "trepgen-html "[0-9]*.[0-9]*.[0-9]* ]] || fail "--version: $("$html" --version)"
for arguments in "" "$example" "-o" "--bogus -o $work/x $example"; do
  set +e
  # shellcheck disable=SC2086
  "$html" $arguments >"$work/usage.out" 2>"$work/usage.err"
  code=$?
  set -e
  [[ $code -eq 2 ]] || fail "'$arguments' gave status $code, expected 2"
  grep -q '^Usage: trepgen-html' "$work/usage.err" || fail "'$arguments' printed no usage line"
  # The line before the usage says what is wrong.
  [[ $(head -1 "$work/usage.err") == "trepgen-html: "* ]] || fail "'$arguments' gave no reason: $(cat "$work/usage.err")"
done
"$html" "$example" 2>"$work/usage.err" || true
grep -q '^trepgen-html: nothing to write: give -o DIR, --junit FILE or both$' "$work/usage.err" ||
  fail "no reason given without -o and --junit: $(cat "$work/usage.err")"
"$html" -o "$work/x" 2>"$work/usage.err" || true
grep -q '^trepgen-html: no report given$' "$work/usage.err" || fail "no reason given without a report"

exit $status

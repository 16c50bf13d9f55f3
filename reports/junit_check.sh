#!/usr/bin/env bash
# The JUnit XML of trepgen-html --junit (several reports in one file, and
# one report alone), read back by junit2json,
# a JUnit consumer from the npm registry: the counts it finds are those of
# the reports, and failures and requirements come through. Every file is
# valid against the JUnit schemas that CI servers check (Jenkins, xunit),
# also for reports with odd bytes in every text and for a campaign with an
# unreadable report, which CI must see as an error.
# Usage: junit_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
consumer=$source_dir/build-node/node_modules/junit2json
[[ -f $consumer/package.json ]] || { echo "junit2json is not installed (tools/setup.sh test)" >&2; exit 1; }
work=$(mktemp -d)
trap '[[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

example=$source_dir/examples/stack.expected.req.xml
sample=$source_dir/reports/testdata/sample.req.xml
python3 "$source_dir/reports/large_run.py" --services 40 --tests 700 --seed 3 "$work/campaign.rod"
(cd "$work" && ZORVEXDIR=$build "$build/trepgen" -e campaign.rod)
reports=("$example" "$sample" "$work/campaign.req.xml")

"$build/trepgen-html" --junit "$work/all.xml" "${reports[@]}"
"$build/trepgen-html" --junit "$work/example.xml" "$example"
xmllint --noout "$work/all.xml" "$work/example.xml"
node "$source_dir/reports/junit_read.mjs" "$consumer" "$work/all.xml" "$work/example.xml" >"$work/read.txt"

# Reports with hostile bytes in every text field, and a campaign in which
# one report is not well-formed.
generator=$build/hostilegen
if [[ ! -x $generator || $source_dir/tools/hostilegen.cc -nt $generator ]]; then
  g++ -O2 -std=c++20 -o "$generator" "$source_dir/tools/hostilegen.cc"
fi
mkdir -p "$work/odd"
"$generator" --seed 11 --count 40 "$work/odd" >/dev/null
(cd "$work/odd" && TREPGEN_HOSTILE=$'\x01<&">\xe9\xc3\xa9' ZORVEXDIR=$build "$build/trepgen" -e -- *.rod \
  >/dev/null 2>&1 || true)
odd_reports=("$work"/odd/*.req.xml)
((${#odd_reports[@]} >= 20)) || fail "only ${#odd_reports[@]} reports with odd bytes were made"
"$build/trepgen-html" --junit "$work/odd.xml" "${odd_reports[@]}" || fail "odd bytes: status $?"
printf '<?xml version="1.0"?>\n<RUN STATUS="OK">\n<SERVICE NAME="x">\n</RUN>\n' >"$work/broken.req.xml"
set +e
"$build/trepgen-html" --junit "$work/unreadable.xml" "$example" "$work/broken.req.xml" 2>/dev/null
code=$?
set -e
[[ $code -eq 1 ]] || fail "a campaign with an unreadable report: status $code, expected 1"
for schema in "$source_dir"/reports/testdata/junit-xsd/*.xsd; do
  for file in all.xml example.xml odd.xml unreadable.xml; do
    xmllint --noout --schema "$schema" "$work/$file" 2>"$work/schema.log" ||
      fail "$file is not valid against $(basename "$schema"): $(grep -v ' validates$' "$work/schema.log" | head -3)"
  done
done
node "$source_dir/reports/junit_read.mjs" "$consumer" "$work/unreadable.xml" "$work/odd.xml" >"$work/read_more.txt"
# A viewer that guesses the encoding from the bytes takes a file holding
# U+FFFD (where reports had forbidden characters) for Latin-1 and stops;
# the character goes as a reference.
"$build/trepgen-html" --junit "$work/viewer.xml" "${reports[@]}" "${odd_reports[@]}"
grep -q '&#xFFFD;' "$work/viewer.xml" || fail "the campaign with odd bytes holds no replacement character to check"
viewer=$source_dir/build-node/node_modules/.bin/xunit-viewer
[[ -x $viewer ]] || fail "xunit-viewer is not installed (tools/setup.sh test)"
"$viewer" -r "$work/viewer.xml" -o "$work/viewer.html" >"$work/viewer.log" 2>&1 ||
  fail "xunit-viewer could not read the campaign: $(grep -m1 -i 'error' "$work/viewer.log")"
grep -Fxq 'root tests=5 failures=2 errors=1' "$work/read_more.txt" ||
  fail "the unreadable report is not counted as an error: $(grep '^root' "$work/read_more.txt")"
grep -Fxq "error broken $work/broken.req.xml: line 4: not well-formed: Opening and ending tag mismatch: SERVICE line 3 and RUN" \
  "$work/read_more.txt" || fail "no error entry naming the unreadable report: $(grep '^error' "$work/read_more.txt")"

# The counts of the reports themselves.
# total XPATH: the number XPATH gives, added up over the reports.
total() {
  local report sum=0
  for report in "${reports[@]}"; do sum=$((sum + $(xmllint --xpath "$1" "$report"))); done
  echo $sum
}
tests=$(total 'sum(//SERVICE/@NB_TEST)')
failed=$(total 'sum(//SERVICE/@NB_INVALID)')
services=$(total 'count(/RUN/SERVICE)')
run_suites=$(total 'count(/RUN/REQUIREMENTS)')
suites=$((services + run_suites))
echo "reports: $tests tests, $failed failed, $services services"
((failed > 100)) || fail "the generated run has too few failures to compare: $failed"

expected_all="root tests=$tests failures=$failed errors=0
read suites=$suites testcases=$tests failures=$failed suite_tests=$tests suite_failures=$failed errors=0 suite_names=$suites"
actual_all=$(sed -n '/^file .*all.xml$/,/^file /p' "$work/read.txt" | grep -E '^(root|read) ')
[[ "$actual_all" == "$expected_all" ]] || fail "junit2json read from the combined file:
$actual_all
expected:
$expected_all"
actual_one=$(sed -n '/^file .*example.xml$/,$p' "$work/read.txt" | grep -E '^(root|read) ')
[[ "$actual_one" == "root tests=4 failures=2 errors=0
read suites=3 testcases=4 failures=2 suite_tests=4 suite_failures=2 errors=0 suite_names=3" ]] ||
  fail "junit2json read from the one-report file: $actual_one"

# A failure names the failed elements and holds the comments; requirements
# are properties of the suite and lines of the test case's output, with
# holder and status; class names are report and service. The two reports
# of one module go by their page names, so no two suites share a name.
grep -Fxq 'failure stack.expected.push push_full: failed elements: overflow | "pushing onto a full stack must fail\noverflow: the overflow flag is checked"' \
  "$work/read.txt" || fail "no failure of push_full with its element and comments"
grep -Fxq 'failure stack.expected.pop pop_empty: test failed | "pending comment moves to the next test"' "$work/read.txt" ||
  fail "no failure of pop_empty"
grep -Fxq 'failure sample.push push_full: failed elements: e1 | "Push on a full stack: vérifié"' "$work/read.txt" ||
  fail "the second report of the module is not told apart: $(grep '^failure sample' "$work/read.txt")"
grep -Fxq 'property stack.expected.push: requirement=SRS_STACK_013 (push / push_full / overflow, KO)' "$work/read.txt" ||
  fail "no requirement property of an element"
grep -Fxq 'property stack.expected: requirement=SRS_STACK_000 (run, KO)' "$work/read.txt" ||
  fail "no requirement property of the run"
grep -Fxq 'system-out stack.expected.push push_full: ["SRS_STACK_012 (push / push_full, KO)\nSRS_STACK_013 (push / push_full / overflow, KO)"]' \
  "$work/read.txt" || fail "no requirements in the output of push_full"
grep -q '^failure campaign\.svc_[a-z_0-9]* t_[a-z_0-9]*: failed elements: ' "$work/read.txt" ||
  fail "no failure with failed elements in the generated run"

# A campaign shaped like a fan-out of twelve runs, whose services hold one
# test name several times (ROD runs do): both consumers count what the
# pages count, test for test, failure for failure.
mkdir -p "$work/twelve"
python3 - "$work/twelve" <<'PY'
import random, sys
random.seed(12)
for run in range(1, 13):
    with open("%s/mod_%02d.req.xml" % (sys.argv[1], run), "w") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n<RUN STATUS="KO">\n')
        out.write('\t<REPORT_INFO REPORT_NAME="mod_%02d">\n\t</REPORT_INFO>\n' % run)
        for service in range(random.randint(15, 25)):
            tests = random.randint(20, 60)
            verdicts = ["KO" if random.random() < 0.08 else "OK" for _ in range(tests)]
            out.write('\t<SERVICE NAME="svc_%d" TYPE="unit" STATUS="%s" NB_VALID="%d" NB_INVALID="%d" NB_TEST="%d" >\n'
                      % (service, "KO" if "KO" in verdicts else "OK", verdicts.count("OK"), verdicts.count("KO"),
                         tests))
            for test, verdict in enumerate(verdicts):
                # Names that come again in the service, as retried cases do.
                out.write('\t\t<TEST NAME="case_%d" STATUS="%s" >\n\t\t</TEST>\n' % (test % 7, verdict))
            out.write("\t</SERVICE>\n")
        out.write("</RUN>\n")
PY
"$build/trepgen-html" -o "$work/twelve/pages" --junit "$work/twelve/junit.xml" "$work"/twelve/mod_*.req.xml
# The index writes its figures with thousands separators ("8,906").
page_tests=$(grep -o '<dt>Tests</dt><dd>[0-9,]*' "$work/twelve/pages/index.html" | grep -o '[0-9,]*$' | tr -d ,)
page_failed=$(grep -o '<dt>Failed</dt><dd>[0-9,]*' "$work/twelve/pages/index.html" | grep -o '[0-9,]*$' | tr -d ,)
node "$source_dir/reports/junit_read.mjs" "$consumer" "$work/twelve/junit.xml" >"$work/twelve/read.txt"
grep -Eq "^read suites=[0-9]+ testcases=$page_tests failures=$page_failed " "$work/twelve/read.txt" ||
  fail "junit2json counts otherwise than the pages ($page_tests tests, $page_failed failed): $(grep '^read' "$work/twelve/read.txt")"
"$viewer" -r "$work/twelve/junit.xml" -c -n -C false -o "$work/twelve/viewer.html" >"$work/twelve/viewer.txt" 2>&1 ||
  fail "xunit-viewer could not read the twelve runs"
viewer_passed=$(grep -Eo '[0-9]+ passed' "$work/twelve/viewer.txt" | tail -1 | grep -o '^[0-9]*')
viewer_failed=$(grep -Eo '[0-9]+ failures?' "$work/twelve/viewer.txt" | tail -1 | grep -o '^[0-9]*')
echo "twelve runs: pages $page_tests tests, $page_failed failed; xunit-viewer ${viewer_passed:-?} passed, ${viewer_failed:-?} failed"
[[ $((viewer_passed + viewer_failed)) -eq $page_tests && $viewer_failed -eq $page_failed ]] ||
  fail "xunit-viewer counts otherwise than the pages"

exit $status

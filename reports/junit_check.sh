#!/usr/bin/env bash
# The JUnit XML of trepgen-html --junit (several reports in one file, and
# one report alone), read back by junit2json,
# a JUnit consumer from the npm registry: the counts it finds are those of
# the reports, and failures and requirements come through.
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

expected_all="root tests=$tests failures=$failed
read suites=$suites testcases=$tests failures=$failed suite_tests=$tests suite_failures=$failed"
actual_all=$(sed -n '/^file .*all.xml$/,/^file /p' "$work/read.txt" | grep -E '^(root|read) ')
[[ "$actual_all" == "$expected_all" ]] || fail "junit2json read from the combined file:
$actual_all
expected:
$expected_all"
actual_one=$(sed -n '/^file .*example.xml$/,$p' "$work/read.txt" | grep -E '^(root|read) ')
[[ "$actual_one" == "root tests=4 failures=2
read suites=3 testcases=4 failures=2 suite_tests=4 suite_failures=2" ]] ||
  fail "junit2json read from the one-report file: $actual_one"

# A failure names the failed elements and holds the comments; requirements
# are properties with holder and status; class names are report and service.
grep -Fxq 'failure stack.push push_full: failed elements: overflow | "pushing onto a full stack must fail\noverflow: the overflow flag is checked"' \
  "$work/read.txt" || fail "no failure of push_full with its element and comments"
grep -Fxq 'failure stack.pop pop_empty: test failed | "pending comment moves to the next test"' "$work/read.txt" ||
  fail "no failure of pop_empty"
grep -Fxq 'property stack.push: requirement=SRS_STACK_013 (push / push_full / overflow, KO)' "$work/read.txt" ||
  fail "no requirement property of an element"
grep -Fxq 'property stack: requirement=SRS_STACK_000 (run, KO)' "$work/read.txt" ||
  fail "no requirement property of the run"
grep -q '^failure campaign\.svc_[a-z_0-9]* t_[a-z_0-9]*: failed elements: ' "$work/read.txt" ||
  fail "no failure with failed elements in the generated run"

exit $status

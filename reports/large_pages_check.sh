#!/usr/bin/env bash
# trepgen-html on a report too large for one page, on the same report cut
# off part-way, and merging the summaries of separate runs:
#  1. a 16 MB report becomes an overview and pages of services, failed
#     tests, requirements and coverage, none over 4 MiB, whose links all
#     land on an element of the page they name; every page has the same
#     links at its top and its foot, back to the campaign first; the
#     overview lists each page by its first and last rows, and the first
#     1,000 failed tests, the failed-test pages all of them; the summary
#     lists every test;
#  2. the report cut after 60 % of its bytes is named with its line as not
#     well-formed, its page says so and nothing half-written is left, while
#     the other reports of the run are rendered;
#  3. pages rendered into two directories and merged with --merge: one index
#     whose rows and links reach the pages of both, with the totals of all;
#     the two reports named stack, one in each, told apart by their parts.
# Usage: large_pages_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/reports/page_text.sh"
html=$build/trepgen-html
work=$(mktemp -d)
trap '[[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# grouped N: N as the pages show counts, "40,008".
grouped() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<<"$1"; }

example=$source_dir/examples/stack.expected.req.xml
sample=$source_dir/reports/testdata/sample.req.xml
python3 "$source_dir/reports/large_run.py" --services 2000 --tests 40000 --seed 5 "$work/big.rod"
(cd "$work" && ZORVEXDIR=$build "$build/trepgen" -e big.rod)
big=$work/big.req.xml

# links_land DIR: every link with an anchor, in every page under DIR, names
# a page that exists and holds an element with that id.
links_land() {
  python3 - "$1" <<'PY'
import os, re, sys
from urllib.parse import unquote
root = sys.argv[1]
ids, links = {}, []
for folder, _, files in os.walk(root):
    for name in files:
        if name.endswith(".html"):
            path = os.path.normpath(os.path.join(folder, name))
            text = open(path, encoding="utf-8").read()
            ids[path] = set(re.findall(r' id="([^"]*)"', text))
            links += [(path, target) for target in re.findall(r'href="([^"]*#[^"]*)"', text)]
bad = []
for page, target in links:
    address, anchor = target.split("#", 1)
    where = page if not address else os.path.normpath(os.path.join(os.path.dirname(page), unquote(address)))
    if where not in ids or anchor not in ids[where]:
        bad.append(f"{page}: {target}")
print(f"{len(links)} links, {len(bad)} astray")
for line in bad[:5]:
    print("astray:", line)
sys.exit(1 if bad else 0)
PY
}

# 1. The large report in pages.
"$html" -o "$work/out" --junit "$work/big.junit.xml" "$big" "$sample"
largest=$(find "$work/out" -name '*.html' -printf '%s\n' | sort -n | tail -1)
pages=$(find "$work/out" -name '*.html' | wc -l)
echo "large report: $(stat -c %s "$big") bytes, $pages pages, the largest $largest bytes"
((largest <= 4194304)) || fail "a page of $largest bytes"
((pages > 6)) || fail "the large report was not split: $pages pages"
failed=$(grep -c '<TEST [^>]*STATUS="KO"' "$big")
tests=$(grep -c '<TEST ' "$big")
grep -q "Failed tests ($(grouped "$failed"))" "$work/out/big.html" ||
  fail "the overview does not count the $failed failed tests"
[[ $(grep -o '<td class="test">' "$work/out/big.html" | wc -l) -eq 1000 ]] ||
  fail "the overview does not list the first 1,000 failed tests"
[[ $(cat "$work"/out/big.pages/failed-*.html | grep -o '<td class="test">' | wc -l) -eq $failed ]] ||
  fail "the pages of all failed tests do not list the $failed"
[[ $(cat "$work"/out/big.pages/services-*.html | grep -o '<li id="s[0-9]*-t[0-9]*"' | wc -l) -eq $tests ]] ||
  fail "the service pages do not hold the $tests tests"
links_land "$work/out" || fail "links that land nowhere"
python3 - "$work/out" big <<'PY' || fail "pages whose links differ at top and foot, or that the overview does not name"
import os, re, sys
out, stem = sys.argv[1], sys.argv[2]
bad = []
pages = [os.path.join(stem + ".pages", name) for name in sorted(os.listdir(os.path.join(out, stem + ".pages")))]
for page in [stem + ".html"] + pages:
    navs = re.findall(r'<nav class="pages">.*?</nav>', open(os.path.join(out, page), encoding="utf-8").read())
    campaign = ('<a href="index.html">Campaign</a>' if page == stem + ".html"
                else '<a href="../index.html">Campaign</a><a href="../%s.html">Overview</a>' % stem)
    if len(navs) != 2 or navs[0] != navs[1] or not navs[0].startswith('<nav class="pages">' + campaign):
        bad.append(f"{page}: {navs}")
overview = open(os.path.join(out, stem + ".html"), encoding="utf-8").read()
listed = re.findall(r'<li><a href="([^"]*)">([^<]*)</a></li>', "".join(re.findall(r'<ol class="pages">.*?</ol>', overview)))
if sorted(address for address, _ in listed) != sorted(pages):
    bad.append(f"the overview lists {len(listed)} pages of {len(pages)}")
bad += [f"{address} named {text!r}" for address, text in listed if " – " not in text]
print(f"{len(pages)} pages, {len(listed)} listed by name")
for line in bad[:5]:
    print("wrong:", line)
sys.exit(1 if bad else 0)
PY
python3 - "$work/out/big.summary.json" "$tests" "$failed" <<'PY' || fail "the summary does not list every test"
import json, sys
summary = json.load(open(sys.argv[1]))
assert len(summary["test_list"]) == int(sys.argv[2]), len(summary["test_list"])
assert len(summary["failed_tests"]) == int(sys.argv[3])
assert summary["requirements"] and all(r["page"] for r in summary["requirements"])
PY
for schema in "$source_dir"/reports/testdata/junit-xsd/*.xsd; do
  xmllint --noout --schema "$schema" "$work/big.junit.xml" 2>/dev/null || fail "JUnit not valid against $schema"
done

# 2. The same report cut after 60 % of its bytes, among others, over the
# pages of a run in which it was whole.
cp "$big" "$work/cut.req.xml"
"$html" -o "$work/out" "$work/cut.req.xml" 2>/dev/null
head -c $(($(stat -c %s "$big") * 6 / 10)) "$big" >"$work/cut.req.xml"
set +e
"$html" -o "$work/out" --junit "$work/cut.junit.xml" "$example" "$work/cut.req.xml" "$sample" \
  >"$work/stdout" 2>"$work/stderr"
code=$?
set -e
[[ $code -eq 1 ]] || fail "status $code with a cut report, expected 1"
grep -Eq "^trepgen-html: $work/cut.req.xml:[0-9]+: not well-formed: " "$work/stderr" ||
  fail "no message naming the cut report and its line: $(cat "$work/stderr")"
[[ $(wc -l <"$work/stderr") -eq 1 ]] || fail "other messages: $(cat "$work/stderr")"
page_text "$work/out/cut.html" >"$work/cut.txt"
grep -q '^The report could not be read: line [0-9]*: not well-formed' "$work/cut.txt" ||
  fail "the cut report's page does not say why: $(head -5 "$work/cut.txt")"
(($(stat -c %s "$work/out/cut.html") < 4096)) || fail "the cut report's page is more than the notice"
leftovers=$(find "$work/out" -name '.*' | head -3)
[[ -z "$leftovers" ]] || fail "temporary files left behind: $leftovers"
grep -q 'Failed tests (2)' "$work/out/stack.expected.html" || fail "the report before the cut one was not rendered"
grep -q 'Failed tests (1)' "$work/out/sample.html" || fail "the report after the cut one was not rendered"
grep -q '<error type="unreadable"' "$work/cut.junit.xml" || fail "no JUnit error for the cut report"

# 3. Two directories rendered apart, one index merged from their summaries.
"$html" -o "$work/ci/one" "$example"
"$html" -o "$work/ci/two" "$sample" "$big"
"$html" -o "$work/ci/all" --merge "$work/ci/one" "$work/ci/two"
page_text "$work/ci/all/index.html" >"$work/merged.txt"
big_tests=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['tests'])" "$work/ci/two/big.summary.json")
expect_lines "$work/merged.txt" <<LINES || status=1
Reports|3|
Tests|$(grouped $((8 + big_tests)))|
one/stack stack|KO|4|2|2|50%|
two/stack stack|KO|4|3|1|75%|
SRS_STACK_013|KO|one/stack: 1 covering, 1 failing|
LINES
grep -q 'href="../two/sample.html#r-REQ_PUSH_1"' "$work/ci/all/index.html" || fail "the merged index does not link into the second directory"
grep -q 'href="../two/big.pages/requirements-1.html#r-' "$work/ci/all/index.html" ||
  fail "the merged index does not link into the requirement pages of a large report"
links_land "$work/ci" || fail "links of the merged index that land nowhere"
[[ -s "$work/ci/all/testreq_report.css" ]] || fail "no style sheet beside the merged index"

exit $status

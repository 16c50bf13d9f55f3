#!/usr/bin/env bash
# The pages of trepgen-html in headless Chromium, as people and CI servers
# open them:
#  1. the example page from disk, screenshots at 1280 and 480 pixels, and the
#     text the browser shows (counts, failed tests, totals per module);
#  2. the index page over several reports, screenshot and text;
#  3. the example page served from a local HTTP server on 127.0.0.1 under a
#     policy that forbids inline style and script: the browser refuses
#     nothing, fetches the shared CSS and shows the same text, while the
#     page of the earlier style sheet is refused its inline styles there;
#  4. a generated run of 400 services and 9,000 tests: its failed tests stand
#     in the first screen and its page weighs less than half of the page of
#     the earlier style sheet (reports/testdata/legacy_report.xsl);
#  5. the example, the large run and the overview (its lists of pages), a
#     service page and a requirement page of a report too large for one
#     page in a 480-pixel screen: no wider than it.
# Screenshots are left in OUTPUT_DIR; the figures are printed.
# Usage: browser_check.sh BUILD_DIR SOURCE_DIR OUTPUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
out_dir=$(cd "$3" && pwd)
source "$source_dir/reports/page_text.sh"

browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n "$browser" ]] || { echo "chromium is not installed" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null
  [[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

browse() {  # options..., then the address; the browser's log on stderr
  HOME="$work" timeout 180 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --enable-logging=stderr --v=0 \
    --user-data-dir="$(mktemp -d "$work/profile.XXXXXX")" "$@"
}

# screenshot NAME WIDTH HEIGHT ADDRESS: a PNG of that size with content.
screenshot() {
  local png=$out_dir/$1.png
  rm -f "$png"
  browse --screenshot="$png" --window-size="$2,$3" "$4" >"$work/$1.log" 2>&1 || true
  if [[ ! -s "$png" ]]; then
    fail "no screenshot $1; the browser said: $(tail -5 "$work/$1.log")"
    return
  fi
  local signature size expected
  signature=$(od -A n -t x1 -N 8 "$png" | tr -d ' \n')
  size=$(od -A n -t u4 --endian=big -j 16 -N 8 "$png" | tr -s ' ' | sed 's/^ //')
  expected="$2 $3"
  [[ "$signature" == "89504e470d0a1a0a" ]] || fail "$1: not a PNG file"
  [[ "$size" == "$expected" ]] || fail "$1: PNG is $size, expected $expected"
  # A blank screen of this size compresses to a few kB; text and tables to
  # well over 40 kB.
  (($(stat -c %s "$png") > 40000)) || fail "$1: the screenshot looks blank"
}

# dom NAME ADDRESS [options]: the page text as the browser holds it.
dom() {
  local name=$1 address=$2
  shift 2
  browse "$@" --dump-dom "$address" >"$work/$name.html" 2>"$work/$name.log" || true
  page_text "$work/$name.html" >"$work/$name.txt"
}

example=$source_dir/examples/stack.expected.req.xml
sample=$source_dir/reports/testdata/sample.req.xml
"$build/trepgen-html" -o "$work/pages" "$example" "$sample"

# What a reader must find on the example page, wherever it is shown.
cat >"$work/example.expected" <<'LINES'
Tests|4|
Passed|2|
Failed|2|
Failed tests (2)
push|push_full|overflow|SRS_STACK_012, SRS_STACK_013|
pop|pop_empty|||
KO push unit 1 passed, 1 failed, 2 tests
stack.c|3|3/6|50%|
push / push_full|stack.c|2/3|66.7%|
SRS_STACK_013|KO|push / push_full / overflow|
LINES

# 1. The example page opened from disk: under its own content policy it
# looks as it does without one (the policy lets its style sheet in).
screenshot example_1280 1280 1000 "file://$work/pages/stack.expected.html"
sed 's/<meta http-equiv="Content-Security-Policy"[^>]*>//' "$work/pages/stack.expected.html" \
  >"$work/pages/no_policy.html"
screenshot example_no_policy 1280 1000 "file://$work/pages/no_policy.html"
cmp -s "$out_dir/example_1280.png" "$out_dir/example_no_policy.png" ||
  fail "the page from disk looks otherwise under its content policy"
rm -f "$work/pages/no_policy.html"
screenshot example_480 480 1400 "file://$work/pages/stack.expected.html"
dom example "file://$work/pages/stack.expected.html"
expect_lines "$work/example.txt" <"$work/example.expected" || status=1

# 2. The index over several reports, the large run among them (made below).
python3 "$source_dir/reports/large_run.py" --services 400 --tests 9000 "$work/campaign.rod"
(cd "$work" && ZORVEXDIR=$build "$build/trepgen" campaign.rod)
"$build/trepgen-html" -o "$work/pages" "$example" "$sample" "$work/campaign.req.xml"
screenshot index_1280 1280 1000 "file://$work/pages/index.html"
dom index "file://$work/pages/index.html"
expect_lines "$work/index.txt" <<'LINES' || status=1
Reports|3|
stack.expected stack|KO|4|2|2|50%|
sample stack|KO|4|3|1|75%|
Requirement traceability
REQ_PUSH_1|KO|sample: 2 covering, 1 failing|
LINES
grep -Eq '^campaign\|KO\|9,000\|[0-9,]+\|[0-9,]+\|' "$work/index.txt" || fail "no index row for the large run"

# 3. Served under a strict content policy.
mkdir -p "$work/serve"
cp "$work/pages/stack.expected.html" "$work/pages/campaign.html" "$work/pages/testreq_report.css" \
  "$source_dir/reports/measure.html" "$work/serve/"
xsltproc --nonet "$source_dir/reports/testdata/legacy_report.xsl" "$example" >"$work/serve/legacy_stack.html"
xsltproc --nonet "$source_dir/reports/testdata/legacy_report.xsl" "$work/campaign.req.xml" \
  >"$work/serve/legacy_campaign.html"
python3 "$source_dir/reports/csp_server.py" "$work/serve" "$work/port" --open measure.html legacy_campaign.html \
  2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
[[ -s "$work/port" ]] || { echo "the local server did not start: $(cat "$work/server.log")" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"

policy_header=$(python3 -c "import urllib.request,sys; print(urllib.request.urlopen(sys.argv[1]).headers['Content-Security-Policy'])" \
  "$base/stack.expected.html")
[[ "$policy_header" == *"style-src 'self'"* && "$policy_header" == *"script-src 'none'"* ]] ||
  fail "the server sends no strict policy: $policy_header"
screenshot policy_1280 1280 1000 "$base/stack.expected.html"
dom policy "$base/stack.expected.html"
expect_lines "$work/policy.txt" <"$work/example.expected" || status=1
if grep -q 'Content Security Policy' "$work/policy.log" "$work/policy_1280.log"; then
  fail "the browser refused part of the page: $(grep -h 'Content Security Policy' "$work/policy.log" | head -3)"
fi
grep -q 'GET /testreq_report.css HTTP/1.1" 200' "$work/server.log" || fail "the shared CSS was not fetched"
# The same browser and server do refuse the inline styles of the earlier page.
dom legacy "$base/legacy_stack.html"
grep -q 'Content Security Policy' "$work/legacy.log" ||
  fail "the policy check sees nothing even in a page with inline styles"

# 4. The large run: the failed tests in the first screen (1280 x 900), the
# page's height, and the weight against the earlier page.
screenshot campaign_first_screen 1280 900 "file://$work/pages/campaign.html"
dom measure "$base/measure.html?page=campaign.html" --virtual-time-budget=60000
result=$(grep -o 'height=[0-9]* width=[0-9]* failed_rows=[0-9]* first_failed_bottom=-\?[0-9]*' "$work/measure.html" || true)
failed=$(grep -c '<TEST [^>]*STATUS="KO"' "$work/campaign.req.xml")
new_bytes=$(stat -c %s "$work/pages/campaign.html")
old_bytes=$(stat -c %s "$work/serve/legacy_campaign.html")
dom measure_legacy "$base/measure.html?page=legacy_campaign.html" --virtual-time-budget=60000
old_height=$(grep -o 'height=[0-9][0-9]*' "$work/measure_legacy.html" | head -1 || true)
echo "large run: $failed failed tests; page $new_bytes bytes, earlier page $old_bytes bytes;" \
     "page $result; earlier page ${old_height:-not measured}"
if [[ -z "$result" ]]; then
  fail "the large page was not measured: $(grep -o 'id="result">[^<]*' "$work/measure.html")"
else
  [[ $result == *"failed_rows=$failed "* ]] || fail "the page does not list the $failed failed tests: $result"
  bottom=${result##*first_failed_bottom=}
  ((bottom > 0 && bottom <= 900)) || fail "the first failed test is not in the first screen: $result"
fi
((new_bytes * 2 < old_bytes)) || fail "page of $new_bytes bytes is not under half of $old_bytes"

# 5. At 480 pixels nothing is wider than the screen: wide tables scroll in
# their own box, long names wrap; so too the overview and a service page of
# a report too large for one page.
python3 "$source_dir/reports/large_run.py" --services 2000 --tests 40000 --seed 5 "$work/big.rod"
(cd "$work" && ZORVEXDIR=$build "$build/trepgen" -e big.rod)
"$build/trepgen-html" -o "$work/serve" "$work/big.req.xml"
[[ -s "$work/serve/big.pages/services-1.html" ]] || fail "the large report was not split into pages"
screenshot large_overview_480 480 1400 "file://$work/serve/big.html"
for page in stack.expected.html campaign.html big.html big.pages/services-1.html big.pages/requirements-1.html; do
  name=narrow_${page//\//_}
  dom "$name" "$base/measure.html?page=$page&width=480" --virtual-time-budget=60000
  narrow=$(grep -o 'width=[0-9][0-9]*' "$work/$name.html" | head -1)
  [[ "$narrow" == "width=480" ]] || fail "$page is ${narrow:-not measured} pixels wide in a 480-pixel screen"
done

# 6. The index with requirement coverage and the changes since an earlier
# campaign, at 1280 and 480 pixels: an earlier campaign of the example and
# the sample, and one in which a test is fixed and another fails.
mkdir -p "$work/before" "$work/now"
cp "$example" "$work/before/stack.req.xml"
cp "$sample" "$work/before/sample.req.xml"
cp "$example" "$work/now/stack.req.xml"
sed -e 's/NAME="push_full" STATUS="KO"/NAME="push_full" STATUS="OK"/' \
    -e 's/NAME="pop_empty" STATUS="OK"/NAME="pop_empty" STATUS="KO"/' "$sample" >"$work/now/sample.req.xml"
printf 'id,title\nSRS_STACK_011,Push one element\nSRS_STACK_012,Refuse a push on a full stack\nSRS_STACK_099,Never tested\nREQ_POP,Pop\n' \
  >"$work/requirements.csv"
"$build/trepgen-html" -o "$work/serve/before" "$work"/before/*.req.xml
"$build/trepgen-html" -o "$work/serve/now" --requirements "$work/requirements.csv" --baseline "$work/serve/before" \
  "$work"/now/*.req.xml
screenshot coverage_index_1280 1280 1400 "file://$work/serve/now/index.html"
screenshot coverage_index_480 480 2400 "file://$work/serve/now/index.html"
dom coverage_index "file://$work/serve/now/index.html"
expect_lines "$work/coverage_index.txt" <<'LINES' || status=1
3 of 4 listed requirements are not verified: 2 failing, 1 missing.
Newly failing|1|
Fixed|1|
SRS_STACK_012|Refuse a push on a full stack|stack: push / push_full|stack (1)|
SRS_STACK_099|Never tested|
LINES
dom narrow_coverage "$base/measure.html?page=now/index.html&width=480" --virtual-time-budget=60000
narrow=$(grep -o 'width=[0-9][0-9]*' "$work/narrow_coverage.html" | head -1)
[[ "$narrow" == "width=480" ]] || fail "the coverage index is ${narrow:-not measured} pixels wide in a 480-pixel screen"

exit $status

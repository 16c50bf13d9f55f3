#!/usr/bin/env bash
# Six campaigns appended to one history, as a CI pipeline runs them:
#   alpha/svc/stable  passes every time (covers R_STABLE)
#   alpha/svc/breaks  fails from the third campaign on
#   alpha/svc/flips   passes, fails, passes...: flaky from the fourth
#   alpha/svc/checks  covers R_CYCLE: verified, failing, then verified again
#   beta              a report in the second and third campaigns only
# against a list of R_STABLE, R_CYCLE and R_MISSING (never covered). The
# last campaign is compared with an earlier campaign's pages (--baseline
# wins over the history). Checked after each: the exit status with the
# gates newly-failing and flaky, history.csv row by row, failing since, the
# flaky list, the requirement strips, the index's trends; then screenshots
# of the trends at 1280 and 480 pixels, English and French, in OUTPUT_DIR.
# Usage: history_check.sh BUILD_DIR SOURCE_DIR OUTPUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
out_dir=$(cd "$3" && pwd)
html=$build/trepgen-html
source "$source_dir/reports/page_text.sh"
work=$(mktemp -d)
trap '[[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# report FILE LABEL SERVICE:TEST:STATUS[:REQUIREMENT] ...
report() {
  python3 - "$@" <<'PY'
import sys
from collections import OrderedDict
path, label, tests = sys.argv[1], sys.argv[2], sys.argv[3:]
services = OrderedDict()
for entry in tests:
    parts = entry.split(":")
    services.setdefault(parts[0], []).append(parts[1:])
run_ok = all(t[1] == "OK" for ts in services.values() for t in ts)
with open(path, "w") as out:
    out.write('<?xml version="1.0" encoding="utf-8"?>\n<RUN STATUS="%s">\n' % ("OK" if run_ok else "KO"))
    out.write('<REPORT_INFO REPORT_NAME="%s"></REPORT_INFO>\n' % label)
    for service, ts in services.items():
        ok = sum(t[1] == "OK" for t in ts)
        out.write('<SERVICE NAME="%s" STATUS="%s" NB_VALID="%d" NB_INVALID="%d" NB_TEST="%d">\n'
                  % (service, "OK" if ok == len(ts) else "KO", ok, len(ts) - ok, len(ts)))
        for t in ts:
            out.write('<TEST NAME="%s" STATUS="%s">' % (t[0], t[1]))
            if len(t) > 2:
                out.write('<REQUIREMENTS><REQUIREMENT NAME="%s" STATUS="%s" VALUE=""></REQUIREMENT></REQUIREMENTS>'
                          % (t[2], t[1]))
            out.write('<ELEMENT NAME="e1" STATUS="%s"></ELEMENT></TEST>\n' % t[1])
        out.write('</SERVICE>\n')
    out.write('</RUN>\n')
PY
}

printf 'id,title\nR_STABLE,Always verified\nR_CYCLE,Verified then failing then verified\nR_MISSING,Never covered\n' \
  >"$work/list.csv"
# campaign NUMBER: the reports of campaign NUMBER in $work/cNUMBER/.
campaign() {
  local n=$1 dir=$work/c$1
  mkdir -p "$dir"
  local breaks=OK flips=OK checks=OK
  ((n >= 3)) && breaks=KO
  ((n % 2 == 0)) && flips=KO
  ((n == 2)) && checks=KO
  report "$dir/alpha.req.xml" alpha "svc:stable:OK:R_STABLE" "svc:breaks:$breaks" "svc:flips:$flips" \
    "svc:checks:$checks:R_CYCLE"
  if ((n == 2 || n == 3)); then report "$dir/beta.req.xml" beta "svc2:b1:OK"; fi
}

# What history.csv must say, without the time column.
cat >"$work/expected_history.csv" <<'CSV'
campaign,reports,unreadable,tests,passed,failed,pass_rate,listed,verified,failing,missing,unknown,newly_failing,fixed,added,removed
c1,1,0,4,4,0,100.0,3,2,0,1,0,,,,
c2,2,0,5,3,2,60.0,3,1,1,1,0,2,0,1,0
c3,2,0,5,4,1,80.0,3,2,0,1,0,1,2,0,0
c4,1,0,4,2,2,50.0,3,2,0,1,0,1,0,0,1
c5,1,0,4,3,1,75.0,3,2,0,1,0,0,1,0,0
c6,1,0,4,2,2,50.0,3,2,0,1,0,0,0,0,0
CSV

# run NUMBER EXPECTED_STATUS [OPTION...]
run() {
  local n=$1 expected=$2 code=0
  shift 2
  campaign "$n"
  (cd "$work" && "$html" -o pages --requirements list.csv --history history.db --campaign "c$n" "$@" \
    -- c"$n"/*.req.xml >"$work/out_$n.txt" 2>"$work/err_$n.txt") || code=$?
  [[ $code -eq $expected ]] || fail "campaign $n: status $code, expected $expected: $(cat "$work/err_$n.txt")"
  page_text "$work/pages/index.html" >"$work/index_$n.txt"
}

run 1 0 --fail-on newly-failing,flaky
run 2 3 --fail-on newly-failing
grep -qx 'trepgen-html: 2 tests newly failing: alpha: svc / flips, alpha: svc / checks' "$work/err_2.txt" ||
  fail "campaign 2: the gate's line: $(cat "$work/err_2.txt")"
run 3 0 --fail-on flaky
run 4 3 --fail-on flaky
grep -qx 'trepgen-html: 1 test newly flaky: alpha: svc / flips' "$work/err_4.txt" ||
  fail "campaign 4: the flaky gate's line: $(cat "$work/err_4.txt")"
cp -r "$work/pages" "$work/pages_c4"
run 5 0 --fail-on flaky
cp "$work/history.db" "$work/history_before_c6.db"
# The sixth against the fourth's pages: the baseline given wins.
run 6 0 --baseline pages_c4 --fail-on newly-failing

# history.csv, row by row.
cut -d, -f1,3- "$work/pages/history.csv" | tr -d '\r' >"$work/history_rows.csv"
diff "$work/expected_history.csv" "$work/history_rows.csv" >"$work/history.diff" ||
  fail "history.csv: $(cat "$work/history.diff")"
grep -Eq '^c6,[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z,' "$work/pages/history.csv" ||
  fail "history.csv: the time is no UTC ISO 8601 time"

# Failing since, the flaky list and the strips, as the index gives them.
expect_lines "$work/index_6.txt" <<'LINES' || fail "campaign 6: the index"
alpha|svc|breaks|e1|c3 (4 campaigns)|
alpha|svc|flips|e1|this campaign|
Flaky tests (1)
alpha|svc|flips|5||
LINES
grep -q 'Compared with the campaign in' "$work/index_6.txt" || fail "campaign 6: --baseline did not win over the history"
expect_lines "$work/index_5.txt" <<'LINES' || fail "campaign 5: the index"
Compared with campaign c4 of the history history.db
alpha|svc|breaks|e1|c3 (3 campaigns)|
LINES
grep -q '^alpha|svc|flips new|' "$work/index_4.txt" || fail "campaign 4: flips is not marked new among the flaky"
grep -q '^alpha|svc|flips|' "$work/index_5.txt" || fail "campaign 5: flips is not listed flaky"
python3 - "$work/pages/index.html" "$work/index_2.txt" <<'PY' || status=1
import re, sys
page = open(sys.argv[1], encoding="utf-8").read()
def strip(name):
    row = re.search(r"<tr><th>%s</th>.*?</tr>" % name, page, re.S)
    if not row:
        return None
    cells = re.findall(r'<i class="(ok|ko|miss|none)" title="([^"]*)"', row.group(0))
    return "".join({"ok": "+", "ko": "-", "miss": "m", "none": "."}[c] for c, _ in cells), row.group(0), cells
failed = False
for name, expected, words in (("R_CYCLE", "+-++++", "verified now"), ("R_MISSING", "mmmmmm", "never verified"),
                              ("R_STABLE", "++++++", "verified now")):
    found = strip(name)
    if not found or found[0] != expected or words not in found[1]:
        print("FAIL: the record of %s: %s" % (name, found[0] if found else "none"), file=sys.stderr)
        failed = True
    elif found[2][1][1] != "c2: failing" and name == "R_CYCLE":
        print("FAIL: the strip's cell titles: %s" % found[2][1][1], file=sys.stderr)
        failed = True
if "last verified in c1" not in open(sys.argv[2], encoding="utf-8").read():
    print("FAIL: campaign 2 does not say R_CYCLE was last verified in c1", file=sys.stderr)
    failed = True
# The trends: one titled point per campaign on the pass-rate chart.
for n, rate in ((1, "100%"), (2, "60%"), (6, "50%")):
    if not re.search(r"<title>c%d: pass rate %s" % (n, re.escape(rate)), page):
        print("FAIL: no point titled c%d: pass rate %s" % (n, rate), file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)
PY

# The index stays valid with its charts, and every link lands.
python3 "$source_dir/reports/outputs_valid.py" "$work/pages" >"$work/valid.log" 2>&1 || fail "$(cat "$work/valid.log")"

# Command lines that cannot work: status 2, a reason, nothing written (no
# history made, no page).
mkdir -p "$work/usage"
report "$work/usage/r.req.xml" alpha "svc:t:OK"
while IFS='|' read -r arguments reason; do
  code=0
  # shellcheck disable=SC2086
  (cd "$work/usage" && eval "\"$html\" $arguments" >out.txt 2>err.txt) || code=$?
  [[ $code -eq 2 ]] || fail "'$arguments': status $code, expected 2"
  grep -qF -- "$reason" "$work/usage/err.txt" || fail "'$arguments': $(head -2 "$work/usage/err.txt")"
  [[ ! -e "$work/usage/h.db" && ! -e "$work/usage/out" ]] || fail "'$arguments' wrote something"
  rm -rf "$work/usage/h.db" "$work/usage/out"
done <<'TABLE'
--junit j.xml --history h.db r.req.xml|--history needs -o DIR
-o out --campaign c1 r.req.xml|--campaign and --trend-campaigns need --history FILE
-o out --trend-campaigns 5 r.req.xml|--campaign and --trend-campaigns need --history FILE
-o out --history h.db --trend-campaigns 0 r.req.xml|is not a number from 1 to 1000
-o out --history h.db --trend-campaigns 12x r.req.xml|is not a number from 1 to 1000
-o out --history h.db --campaign '' r.req.xml|is no name
-o out --history h.db --campaign $'night\tly' r.req.xml|is no name
-o out --fail-on newly-failing r.req.xml|--fail-on newly-failing needs --baseline DIR or --history FILE
-o out --history h.db --fail-on flaky,bogus r.req.xml|is not one of missing, failing, unknown, newly-failing, flaky
-o out --fail-on flaky r.req.xml|--fail-on flaky needs --history FILE
-o out --history r.req.xml r.req.xml|r.req.xml
-o out --history out/index.html r.req.xml|index.html
TABLE

# The same sixth campaign in French, on a copy of the history as it was.
cp "$work/history_before_c6.db" "$work/history_fr.db"
(cd "$work" && LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 "$html" -o pages_fr --requirements list.csv \
  --history history_fr.db --campaign c6 -- c6/*.req.xml >/dev/null 2>&1) || true
page_text "$work/pages_fr/index.html" >"$work/index_fr.txt"
grep -q '^Tendances$' "$work/index_fr.txt" || fail "the French index has no Tendances section"

browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n "$browser" ]] || { echo "chromium is not installed" >&2; exit 1; }
for language in en fr; do
  index=$work/pages/index.html
  [[ $language == fr ]] && index=$work/pages_fr/index.html
  for width in 1280 480; do
    height=$((width == 1280 ? 1000 : 1800))
    HOME="$work" timeout 180 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --no-first-run \
      --disable-background-networking --user-data-dir="$(mktemp -d "$work/profile.XXXXXX")" \
      --screenshot="$out_dir/history_index_${language}_$width.png" --window-size="$width,$height" \
      "file://$index" >/dev/null 2>&1 || true
    [[ -s "$out_dir/history_index_${language}_$width.png" ]] || fail "no screenshot of the $language trends at $width"
  done
done
exit $status

#!/usr/bin/env bash
# An auditor's walk through a fan-out campaign of twelve runs in two parts,
# set against a requirement list and compared with an earlier campaign:
#  1. the index answers first: its verdict and figures in the first screen,
#     the failing requirements right under them (measured in headless
#     Chromium at 1280 pixels; screenshots at 1280 and 480, English and
#     French, are left in OUTPUT_DIR);
#  2. from every failing listed requirement a failing test's entry is at
#     most two links away, and every change row links to its test;
#  3. trace.csv has one row per requirement and covering test, as many as
#     the index and requirements.csv count; every link of every page lands.
# Usage: auditor_check.sh BUILD_DIR SOURCE_DIR OUTPUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
out_dir=$(cd "$3" && pwd)
html=$build/trepgen-html
work=$(mktemp -d)
server_pid=
cleanup() {
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null
  [[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# Twelve runs in two parts; in the earlier campaign three of them ran with
# other seeds, so that tests were added, removed, fixed and newly failing.
for campaign in earlier now; do
  for run in $(seq 1 12); do
    part=part$(((run - 1) / 6 + 1))
    seed=$run
    [[ $campaign == earlier && $run -le 3 ]] && seed=$((run + 100))
    mkdir -p "$work/$campaign/$part"
    python3 "$source_dir/reports/large_run.py" --services 20 --tests 400 --seed "$seed" \
      "$work/$campaign/$part/mod_$(printf %02d "$run").rod"
  done
  (cd "$work/$campaign" && ZORVEXDIR=$build "$build/trepgen" -e -- part1/*.rod part2/*.rod) ||
    fail "the $campaign runs were not converted"
done
{
  echo "id,title"
  cat "$work"/now/part*/*.rod | sed -n 's/^RQ \(SRS_[A-Z_]*[0-9]*\).*/\1/p' | sort -u | awk 'NR <= 150' |
    sed 's/$/,A requirement of the project/'
  for missing in $(seq 1 10); do echo "SRS_NEVER_$missing,Covered by no test"; done
} >"$work/reqs.csv"
for campaign in earlier now; do
  (cd "$work/$campaign" && "$html" -o pages/part1 -- part1/*.req.xml && "$html" -o pages/part2 -- part2/*.req.xml) ||
    fail "the $campaign parts were not rendered"
done
"$html" -o "$work/earlier/pages" --merge "$work/earlier/pages/part1" "$work/earlier/pages/part2" ||
  fail "the earlier merge"
set +e
(cd "$work/now" && "$html" -o pages --merge pages/part1 pages/part2 --requirements ../reqs.csv \
  --baseline ../earlier/pages --fail-on missing,failing) >"$work/merge.log" 2>&1
code=$?
set -e
[[ $code -eq 3 ]] || fail "the merge with a list, a baseline and a gate: status $code: $(head -3 "$work/merge.log")"
pages=$work/now/pages

# The parts' trace files come from the tests their passes kept, the merged
# one from the summaries: the same rows, but for the list's column and the
# links, which the merge reaches through the parts' directories.
python3 - "$work/now/pages" <<'PY' || fail "the parts' trace rows are not the merged ones"
import csv, json, os, sys
root = sys.argv[1]
def rows(path, prefix=""):
    with open(path, newline="", encoding="utf-8") as data:
        return [(r["requirement"], r["report"], r["service"], r["test"], r["status"],
                 r["link"][len(prefix):] if r["link"].startswith(prefix) else "?" + r["link"])
                for r in csv.DictReader(data)]
merged = rows(os.path.join(root, "trace.csv"))
parts = []
for part in ("part1", "part2"):
    parts += [(q, r, s, t, st, part + "/" + l if l else l) for q, r, s, t, st, l in rows(os.path.join(root, part, "trace.csv"))]
    with open(os.path.join(root, part, "trace.json"), encoding="utf-8") as data:
        as_json = [(r["requirement"], r["report"], r["service"], r["test"], r["status"], r["link"]) for r in json.load(data)]
    if as_json != rows(os.path.join(root, part, "trace.csv")):
        print("FAIL: %s: trace.json and trace.csv differ" % part, file=sys.stderr)
        sys.exit(1)
if merged != parts:
    print("FAIL: %d merged rows, %d in the parts; first difference at %s" % (len(merged), len(parts),
          next((i for i, (a, b) in enumerate(zip(merged, parts)) if a != b), min(len(merged), len(parts)))),
          file=sys.stderr)
    sys.exit(1)
print("trace rows: %d, the same from the passes' records as from the summaries" % len(merged))
PY

# 2 and 3: the walk, the traceability and the links.
python3 - "$pages" <<'PY' || status=1
import csv, html, os, re, sys
from urllib.parse import unquote, urlsplit

root = sys.argv[1]
pages = {}


def page(path):
    if path not in pages:
        pages[path] = open(path, encoding="utf-8").read()
    return pages[path]


def follow(source, href):
    """The page and the fragment a link of `source` leads to."""
    parts = urlsplit(html.unescape(href))
    target = os.path.normpath(os.path.join(os.path.dirname(source), unquote(parts.path))) if parts.path else source
    return target, unquote(parts.fragment)


def element(path, anchor):
    """The start tag and what follows, of the element with id `anchor`."""
    text = page(path)
    at = text.find(' id="%s"' % anchor)
    return text[text.rfind("<", 0, at):text.find("</li>", at) if "<li" in text[text.rfind("<", 0, at):at] else at + 400] if at >= 0 else None


def failing_test_entry(path, anchor):
    found = element(path, anchor)
    return found is not None and found.startswith("<li") and 'class="ko"' in found.split(">", 1)[0]


index = os.path.join(root, "index.html")
text = page(index)
problems = []
# Every failing listed requirement of the index: its row in the failing list.
failing = text[text.find('id="coverage-failing"'):]
failing = failing[failing.find("<tbody>"):failing.find("</table>")]
rows = re.findall(r"<tr><th>(.*?)</th>(.*?)</tr>", failing, re.S)
if not rows:
    problems.append("no failing requirement on the index")
walked = 0
for name, cells in rows:
    links = re.findall(r'href="([^"]*)"', cells)
    reached = False
    # One link: a failing test's entry itself.
    for href in links:
        target, anchor = follow(index, href)
        if anchor and os.path.isfile(target) and failing_test_entry(target, anchor):
            reached = True
            break
    # Two links: the requirement's entry in a report, then a failing holder.
    for href in links if not reached else []:
        target, anchor = follow(index, href)
        if not os.path.isfile(target) or not anchor:
            continue
        entry = page(target)
        row = entry[entry.find(' id="%s"' % anchor):]
        row = row[:row.find("</tr>")]
        for second in re.findall(r'class="ko" href="([^"]*)"', row):
            page2, anchor2 = follow(target, second)
            if os.path.isfile(page2) and failing_test_entry(page2, anchor2):
                reached = True
                break
        if reached:
            break
    walked += reached
    if not reached:
        problems.append("no failing test within two links of %s" % html.unescape(name))
# Every change row: its test cell links to that test's entry.
change_rows = 0
test_changes = ""
for kind in ("newly-failing", "fixed", "added", "removed"):
    part = text[text.find('id="changes-%s"' % kind):]
    test_changes += part[part.find("<tbody>"):part.find("</table>")]
for row in re.findall(r"<tr><td>(.*?)</tr>", test_changes, re.S):
    cells = re.findall(r"<td>(.*?)</td>", "<td>" + row, re.S)
    if len(cells) < 3 or "(a report" in cells[2]:
        continue
    change_rows += 1
    test = re.search(r'href="([^"]*)">(.*?)</a>', cells[2])
    if not test:
        problems.append("a change row without a link to its test: %s" % cells[2][:80])
        continue
    target, anchor = follow(index, test.group(1))
    found = element(target, anchor) if os.path.isfile(target) else None
    if found is None or not found.startswith("<li") or html.unescape(test.group(2)) not in html.unescape(found):
        problems.append("a change row whose link does not land on its test: %s" % test.group(1))
# trace.csv: one row per requirement and covering test.
with open(os.path.join(root, "trace.csv"), newline="", encoding="utf-8") as data:
    trace = list(csv.DictReader(data))
per_requirement = {}
for row in trace:
    per_requirement[row["requirement"].upper()] = per_requirement.get(row["requirement"].upper(), 0) + 1
with open(os.path.join(root, "requirements.csv"), newline="", encoding="utf-8") as data:
    counted = {row["id"].upper(): int(row["covering_tests"]) for row in csv.DictReader(data)}
for name, covering in counted.items():
    if per_requirement.get(name, 0) != covering:
        problems.append("trace.csv has %d rows for %s, which %d tests cover" % (per_requirement.get(name, 0), name, covering))
for line in problems[:10]:
    print("FAIL:", line, file=sys.stderr)
print("walked from %d failing requirements; %d change rows; trace.csv %d rows" % (walked, change_rows, len(trace)))
sys.exit(1 if problems else 0)
PY
python3 "$source_dir/reports/outputs_valid.py" "$work/now/pages" "$work/earlier/pages" >"$work/valid.log" ||
  fail "outputs that are not valid: $(head -5 "$work/valid.log")"

# 1: the first screen, and the screenshots.
browser=$(command -v chromium || command -v chromium-browser || true)
[[ -n "$browser" ]] || { echo "chromium is not installed" >&2; exit 1; }
browse() {
  HOME="$work" timeout 180 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars \
    --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$(mktemp -d "$work/profile.XXXXXX")" "$@"
}
(cd "$work/now" && LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 "$html" -o pages_fr --merge pages/part1 pages/part2 \
  --requirements ../reqs.csv --baseline ../earlier/pages >/dev/null 2>&1 || true)
cp "$source_dir/reports/measure.html" "$work/now/"
python3 "$source_dir/reports/csp_server.py" "$work/now" "$work/port" --open measure.html 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.1; done
[[ -s "$work/port" ]] || { echo "the local server did not start: $(cat "$work/server.log")" >&2; exit 1; }
base="http://127.0.0.1:$(cat "$work/port")"
for language in en fr; do
  index=pages/index.html
  [[ $language == fr ]] && index=pages_fr/index.html
  for width in 1280 480; do
    height=$((width == 1280 ? 900 : 1600))
    browse --screenshot="$out_dir/auditor_index_${language}_$width.png" --window-size="$width,$height" \
      "$base/$index" >/dev/null 2>&1 || true
    [[ -s "$out_dir/auditor_index_${language}_$width.png" ]] || fail "no screenshot of the $language index at $width"
    browse --dump-dom --virtual-time-budget=30000 \
      "$base/measure.html?page=$index&width=$width&height=$height&first=.verdict&then=%23coverage-failing" \
      >"$work/measure.html" 2>/dev/null || true
    result=$(grep -o 'first_bottom=-\?[0-9]* then_top=-\?[0-9]* width=[0-9]*' "$work/measure.html" || true)
    echo "$language index at $width pixels: $result"
    first=${result#first_bottom=}
    first=${first%% *}
    then=${result#*then_top=}
    then=${then%% *}
    [[ -n $result ]] || { fail "the $language index was not measured at $width"; continue; }
    ((first > 0 && first <= height)) || fail "the $language verdict is not in the first screen at $width: $result"
    ((then > 0 && then <= height * 2)) || fail "the $language failing requirements are not right under: $result"
    [[ $result == *"width=$width"* ]] || fail "the $language index is wider than $width pixels: $result"
  done
done
exit $status

#!/usr/bin/env bash
# A campaign CI can trust, tried as a server that renders the reports,
# lists and summaries of merge requests from anyone would be: one row per
# way found to make trepgen-html write outside its output, write an output a
# parser refuses, grow without bound, follow a link where a summary says,
# report success without the check it stands for, or lose count. Every page,
# JUnit file, summary and CSV it writes in these rows is then checked as its
# readers take it (outputs_valid.py).
# Usage: hostile_campaign_check.sh BUILD_DIR SOURCE_DIR [sanitized]
# ("sanitized": a sanitizer build, whose memory and time are not measured)
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
sanitized=${3:-}
html=$build/trepgen-html
converter=$build/trepgen
work=$(mktemp -d)
trap '[[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
status=0
row=
fail() { echo "FAIL [$row]: $*" >&2; status=1; }
valid() { python3 "$source_dir/reports/outputs_valid.py" "$@" >"$work/valid.log" || fail "$(head -5 "$work/valid.log")"; }
example=$source_dir/examples/stack.expected.req.xml
sample=$source_dir/reports/testdata/sample.req.xml

# run DIR ARGS...: trepgen-html in DIR, its status in $code, its peak memory
# (KiB) in $rss, its time (s) in $took; out and err in DIR.
run() {
  local dir=$1
  shift
  mkdir -p "$dir"
  set +e
  (cd "$dir" && timeout 120 /usr/bin/time -f '%M %e' -o time.txt "$html" "$@" >out.txt 2>err.txt)
  code=$?
  set -e
  read -r rss took < <(tail -n 1 "$dir/time.txt" 2>/dev/null) || { rss=0 took=0; }
  ((code != 124)) || fail "still running after 120 s"
}

# report FILE [keyword=value ...]: a report of SERVICES services of TESTS
# tests (defaults 2 and 3); see the generator below for the other keywords.
report() {
  local file=$1
  shift
  python3 - "$file" "$@" <<'PY'
import sys
args = dict(a.split("=", 1) for a in sys.argv[2:])
# "*cN": the character c, N times (names too long for a command line).
args = {key: value[1] * int(value[2:]) if value.startswith("*") else value for key, value in args.items()}
services = int(args.get("services", 2))
tests = int(args.get("tests", 3))
name = args.get("name", "hostile")
service = args.get("service", "svc")
test = args.get("test", "t")
comment = "w" * int(args.get("comment", 0))
requirement = args.get("requirement", "REQ_1")
extra = args.get("extra", "")
with open(sys.argv[1], "w", encoding="utf-8", newline="\n") as out:
    out.write('<?xml version="1.0" encoding="utf-8"?>\n<RUN TESTSUITE_PATH="/qa" AUTHOR="qa" STATUS="KO">\n')
    if name != "-":
        out.write('\t<REPORT_INFO REPORT_NAME="%s" RUN_DATE="2026-12-01 09:00:00">\n\t</REPORT_INFO>\n' % name)
    out.write(extra)
    for s in range(1, services + 1):
        out.write('\t<SERVICE NAME="%s%s" TYPE="unit" STATUS="KO" NB_VALID="%d" NB_INVALID="%d" NB_TEST="%d" >\n'
                  % (service, s if services > 1 else "", tests - 1, 1, tests))
        for t in range(1, tests + 1):
            status = "KO" if t == 1 else "OK"
            label = test if args.get("same_test") else "%s%d" % (test, t)
            out.write('\t\t<TEST NAME="%s" STATUS="%s" >\n' % (label, status))
            if comment:
                out.write("\t\t\t<COMMENT>%s</COMMENT>\n" % comment)
            out.write('\t\t\t<REQUIREMENTS>\n\t\t\t\t<REQUIREMENT NAME="%s" STATUS="%s" VALUE="">\n'
                      '\t\t\t\t</REQUIREMENT>\n\t\t\t</REQUIREMENTS>\n' % (requirement, status))
            out.write("\t\t</TEST>\n")
        out.write("\t</SERVICE>\n")
    out.write("</RUN>\n")
PY
}

# summary FILE LABEL [field=JSON ...]: a summary as trepgen-html writes it,
# with fields replaced; no page stands behind it (outputs are checked
# --no-links).
summary() {
  local file=$1 label=$2
  shift 2
  python3 - "$file" "$label" "$@" <<'PY'
import json, sys
file, label = sys.argv[1], sys.argv[2]
head = {"format": "trepgen-html summary 1", "report": label + ".req.xml", "label": label, "page": label + ".html",
        "name": label, "status": "KO", "tests": 3, "passed": 2, "failed": 1, "services": 1,
        "failing_services": 1, "tests_found": 3, "failed_found": 1,
        "requirements": [{"name": "REQ_1", "status": "KO", "covering": 3, "failing": 1, "page": label + ".html"}]}
raw = {}
for arg in sys.argv[3:]:
    key, value = arg.split("=", 1)
    raw[key] = value
text = "{"
items = list(head.items())
for index, (key, value) in enumerate(items):
    text += ('' if index == 0 else ',') + '\n"%s": %s' % (key, raw.pop(key) if key in raw else json.dumps(value))
text += ',\n"failed_tests": [{"service":"svc","test":"t1","failed_elements":[]}],\n"test_list": [["svc","t1","KO"],["svc","t2","OK"],["svc","t3","OK"]]\n}\n'
open(file, "w", encoding="utf-8", newline="\n").write(text)
PY
}

# --- 1. Links planted at the page directories below -o.
row="1 directory links"
report "$work/big.req.xml" services=2500 tests=10 comment=200
for folder in big.pages index.pages; do
  dir=$work/links_$folder
  mkdir -p "$dir/out" "$dir/elsewhere"
  ln -s ../elsewhere "$dir/out/$folder"
  # A campaign whose traceability takes pages of its own, for index.pages.
  if [[ $folder == index.pages ]]; then
    python3 - "$dir/many.req.xml" <<'PY'
import sys
with open(sys.argv[1], "w") as out:
    out.write('<?xml version="1.0" encoding="utf-8"?>\n<RUN STATUS="OK"><REPORT_INFO REPORT_NAME="many"/>\n')
    out.write('<SERVICE NAME="s" TYPE="unit" STATUS="OK" NB_VALID="1" NB_INVALID="0" NB_TEST="1"><TEST NAME="t" STATUS="OK"><REQUIREMENTS>')
    for n in range(40000):
        out.write('<REQUIREMENT NAME="REQUIREMENT_%06d_OF_A_LARGE_PROJECT" STATUS="OK" VALUE=""/>' % n)
    out.write("</REQUIREMENTS></TEST></SERVICE></RUN>\n")
PY
    run "$dir" -o out many.req.xml
  else
    cp "$work/big.req.xml" "$dir/"
    run "$dir" -o out big.req.xml
  fi
  [[ $code -eq 0 ]] || fail "$folder: status $code: $(head -3 "$dir/err.txt")"
  [[ -z $(ls -A "$dir/elsewhere") ]] || fail "$folder: pages written through the link: $(ls "$dir/elsewhere" | head -3)"
  [[ -d "$dir/out/$folder" && ! -L "$dir/out/$folder" ]] || fail "$folder: no directory of its own"
  valid "$dir/out"
done
dir=$work/links_file
mkdir -p "$dir/out"
cp "$work/big.req.xml" "$dir/"
echo "not a directory" >"$dir/out/big.pages"
run "$dir" -o out big.req.xml
[[ $code -eq 0 && -d "$dir/out/big.pages" ]] || fail "a file at big.pages: status $code, $(ls -l "$dir/out" | head -3)"

# --- 2. File names with control bytes and bytes that are no UTF-8.
row="2 odd file names"
dir=$work/names
mkdir -p "$dir"
for name in $'a\x01' $'b\x1b' $'c\x0c' $'d\xff' $'e\x7f'; do
  report "$dir/$name.req.xml" name=-
done
printf '<RUN>' >"$dir/"$'f\x01broken.req.xml'
run "$dir" -o out --junit junit.xml -- $'a\x01.req.xml' $'b\x1b.req.xml' $'c\x0c.req.xml' $'d\xff.req.xml' \
  $'e\x7f.req.xml' $'f\x01broken.req.xml'
[[ $code -eq 1 ]] || fail "status $code, expected 1 (one report is broken)"
valid "$dir/out" "$dir/junit.xml"
for schema in "$source_dir"/reports/testdata/junit-xsd/*.xsd; do
  xmllint --noout --schema "$schema" "$dir/junit.xml" 2>/dev/null || fail "JUnit not valid against $(basename "$schema")"
done
python3 -c "import sys; sys.stdin.buffer.read().decode('utf-8')" <"$dir/err.txt" || fail "messages that are no UTF-8"

# --- 3. Names of any size: pages, index and JUnit stay bounded.
row="3 huge names"
dir=$work/huge_name
mkdir -p "$dir"
report "$dir/nine.req.xml" name='*n9000000' services=3 tests=3
report "$dir/one.req.xml" name='*o1048576' services=1 tests=100
report "$dir/svc.req.xml" service='*s1048576' services=1 tests=100
run "$dir" -o out --junit junit.xml nine.req.xml one.req.xml svc.req.xml
[[ $code -eq 0 ]] || fail "status $code: $(head -c 300 "$dir/err.txt")"
valid "$dir/out" "$dir/junit.xml"
junit=$(stat -c %s "$dir/junit.xml")
((junit < 8 << 20)) || fail "a JUnit file of $junit bytes for 206 tests"
total=$(du -sb "$dir/out" | cut -f1)
((total < 40 << 20)) || fail "$total bytes of pages for 206 tests"

# --- 4. Cells a spreadsheet would run.
row="4 formulas in CSV"
dir=$work/formulas
mkdir -p "$dir/before" "$dir/now"
report "$dir/before/f.req.xml" name=f service='=HYPERLINK(&quot;http://x.example/&quot;)' test="=cmd|' /C calc'!A0" \
  requirement="+REQ"
report "$dir/now/f.req.xml" name=f service='=HYPERLINK(&quot;http://x.example/&quot;)' test="@SUM(1)" requirement="-REQ"
printf 'id,title\n=REQ_A,+one\n@REQ_B,-two\n+REQ,=three\n' >"$dir/list.csv"
run "$dir" -o before before/f.req.xml
run "$dir" -o now --requirements list.csv --baseline before now/f.req.xml
((code == 0 || code == 3)) || fail "status $code: $(head -3 "$dir/err.txt")"
[[ -s "$dir/now/changes.csv" && -s "$dir/now/requirements.csv" ]] || fail "no changes.csv or requirements.csv"
valid "$dir/now"

# --- 5. Memory and time for hostile sizes.
row="5 hostile sizes"
dir=$work/sizes
mkdir -p "$dir/merge" "$dir/baseline"
truncate -s 1G "$dir/merge/sparse.summary.json"
truncate -s 1G "$dir/baseline/sparse.summary.json"
measured() { [[ -n $sanitized ]] || (($1)); }  # an arithmetic condition, unless sanitized
run "$dir" -o out1 --merge merge
((code != 0)) && measured 'rss < 200000' && measured "${took%.*} < 20" ||
  fail "--merge of a sparse summary: status $code, $rss KiB, $took s"
report "$dir/r.req.xml"
run "$dir" -o out2 --baseline baseline r.req.xml
((code == 2)) && measured 'rss < 200000' && measured "${took%.*} < 20" ||
  fail "--baseline of a sparse summary: status $code, $rss KiB, $took s"
python3 -c "
import sys
with open(sys.argv[1], 'w') as out:
    out.write('id\n')
    size = 0
    n = 0
    while size < 20 << 20:
        line = 'R%d\n' % n
        out.write(line); size += len(line); n += 1
" "$dir/list.csv"
run "$dir" -o out3 --requirements list.csv r.req.xml
measured 'rss < 200000' || fail "a 20 MB list: $rss KiB"
if [[ -x "$converter" ]]; then
  cp "$source_dir/examples/stack.rod" "$dir/"
  set +e
  (cd "$dir" && ZORVEXDIR=$build timeout 60 "$converter" -h/dev/zero stack.rod >/dev/null 2>conv.err)
  code=$?
  set -e
  [[ $code -eq 255 ]] || fail "trepgen -h/dev/zero: status $code, expected 255: $(head -c 200 "$dir/conv.err")"
fi

# --- 6. Links where a summary says.
row="6 summary links"
for page in '//evil.example/y.html' '../../../../etc/passwd.html' 'https://evil.example/x.html' '/etc/x.html' \
  'a/../../b.html' 'javascript:alert(1)//.html'; do
  dir=$work/summary_link_$RANDOM
  mkdir -p "$dir/in"
  summary "$dir/in/s.summary.json" s "requirements=[{\"name\":\"REQ_1\",\"status\":\"KO\",\"covering\":1,\"failing\":1,\"page\":\"$page\"}]"
  run "$dir" -o out --merge in
  ((code != 0)) || fail "a summary linking to $page was taken: status 0"
  if grep -Fq "href=\"${page%%.html}" "$dir/out/index.html" 2>/dev/null; then fail "the index links to $page"; fi
  [[ ! -e "$dir/out/index.html" ]] || valid "$dir/out"
done

# --- 7. No green without a check.
row="7 gates and empty campaigns"
dir=$work/green
mkdir -p "$dir/empty" "$dir/keep"
report "$dir/r.req.xml"
run "$dir" -o out --fail-on missing r.req.xml
[[ $code -eq 2 ]] || fail "--fail-on missing without a list: status $code"
run "$dir" -o out --fail-on unknown r.req.xml
[[ $code -eq 2 ]] || fail "--fail-on unknown without a list: status $code"
run "$dir" -o keep r.req.xml
cp "$dir/keep/index.html" "$dir/index.before"
run "$dir" -o keep --merge empty
[[ $code -eq 2 ]] || fail "--merge of a directory without summaries: status $code"
run "$dir" -o keep --merge nodir
[[ $code -eq 2 ]] || fail "--merge of a missing directory: status $code"
cmp -s "$dir/keep/index.html" "$dir/index.before" || fail "a refused --merge replaced the index"
printf '<?xml version="1.0"?>\n<RUN STATUS="OK"><REPORT_INFO REPORT_NAME="none"/></RUN>\n' >"$dir/none.req.xml"
run "$dir" -o notests none.req.xml
grep -q '<h1><b class="ok">OK</b>' "$dir/notests/index.html" && fail "a campaign without a test is shown OK"

# --- 8. One output over another.
row="8 outputs that collide"
dir=$work/collide
mkdir -p "$dir"
report "$dir/r.req.xml"
for junit in oo/index.html oo/r.html oo/r.summary.json oo/testreq_report.css oo/campaign.json oo/r.pages/x.xml; do
  rm -rf "$dir/oo"
  run "$dir" -o oo --junit "$junit" r.req.xml
  [[ $code -eq 2 ]] || fail "--junit $junit inside the pages: status $code"
  [[ ! -e "$dir/oo/index.html" ]] || fail "--junit $junit: something was written"
done

# --- 9. A baseline that is the output, through links.
row="9 baseline that is the output"
dir=$work/baseline_output
mkdir -p "$dir/base"
report "$dir/r.req.xml"
run "$dir" -o out r.req.xml
ln -s ../out/r.summary.json "$dir/base/r.summary.json"
run "$dir" -o out --baseline base r.req.xml
[[ $code -eq 2 ]] || fail "a baseline whose summary is the output's: status $code"

# --- 10. Numbers a summary cannot hold.
row="10 summary numbers"
for field in 'tests=1e300' 'tests=99999999999999999999' 'passed=-5' 'failed=4' 'tests_found=-1'; do
  dir=$work/numbers_$RANDOM
  mkdir -p "$dir/in"
  summary "$dir/in/s.summary.json" s "$field"
  summary "$dir/in/t.summary.json" t
  run "$dir" -o out --merge in
  [[ $code -eq 1 ]] || fail "$field: status $code, expected 1"
  grep -Eq '(class="num">-|92233720368547|e\+)' "$dir/out/index.html" && fail "$field: a number out of range shown"
  valid --no-links "$dir/out"
done

# --- 11. A link and its anchor, escaped once.
row="11 anchors"
dir=$work/anchors
mkdir -p "$dir"
report "$dir/r.req.xml" requirement='R&amp;D&lt;8&gt; &quot;x&quot; #%?'
printf 'id,title\n"R&D<8> ""x"" #%%?",odd\nREQ 1,spaced\n' >"$dir/list.csv"
run "$dir" -o out --requirements list.csv r.req.xml
[[ $code -eq 0 ]] || fail "status $code: $(head -3 "$dir/err.txt")"
grep -q 'odd' "$dir/out/index.html" || fail "the listed requirement is not on the index"
valid "$dir/out"

# --- 12. An element with a great many attributes.
row="12 attribute counts"
dir=$work/attributes
mkdir -p "$dir"
python3 -c "
import sys
attrs = ' '.join('a%d=\"x\"' % n for n in range(200000))
open(sys.argv[1], 'w').write('<?xml version=\"1.0\"?>\n<RUN STATUS=\"OK\"><REPORT_INFO %s/></RUN>\n' % attrs)
" "$dir/many.req.xml"
run "$dir" -o out many.req.xml
measured "${took%.*} < 5" || fail "$took s for 200,000 attributes"
[[ $code -eq 1 ]] || fail "status $code, expected 1"

# --- 13. The content policy on every page: checked by valid() above, and here.
row="13 content policy"
valid "$work/names/out" "$work/anchors/out"

# --- 14. The README's fan-out campaign compared with an earlier one.
row="14 fan-out baseline"
dir=$work/fanout
for campaign in prev now; do
  mkdir -p "$dir/$campaign/part1" "$dir/$campaign/part2"
  report "$dir/$campaign/part1/a.req.xml" name=a
  report "$dir/$campaign/part2/b.req.xml" name=b test="$([[ $campaign == now ]] && echo u || echo t)"
  run "$dir/$campaign" -o pages/part1 part1/a.req.xml
  run "$dir/$campaign" -o pages/part2 part2/b.req.xml
done
run "$dir/prev" -o pages --merge pages/part1 pages/part2
run "$dir/now" -o pages --merge pages/part1 pages/part2 --baseline ../prev/pages
[[ $code -eq 0 ]] || fail "--baseline of a merged campaign: status $code: $(head -3 "$dir/now/err.txt")"
grep -q '^added,b,svc1,u1' "$dir/now/pages/changes.csv" || fail "the changes of part2 are not seen: $(head -5 "$dir/now/pages/changes.csv")"
grep -q '^added,a' "$dir/now/pages/changes.csv" && fail "part1 is taken for new"
run "$dir/now" -o by_parts --merge pages/part1 pages/part2 --baseline ../prev/pages/part1 --baseline ../prev/pages/part2
grep -q '^added,a' "$dir/now/by_parts/changes.csv" && fail "--baseline given per part keeps only the last"
# Parts whose reports share a name: each compared with its own.
dir=$work/fanout_namesakes
for campaign in prev now; do
  mkdir -p "$dir/$campaign/part1" "$dir/$campaign/part2"
  report "$dir/$campaign/part1/x.req.xml" name=same test=one
  report "$dir/$campaign/part2/y.req.xml" name=same test="$([[ $campaign == now ]] && echo new || echo two)"
  run "$dir/$campaign" -o pages/part1 part1/x.req.xml
  run "$dir/$campaign" -o pages/part2 part2/y.req.xml
done
run "$dir/prev" -o pages --merge pages/part1 pages/part2
run "$dir/now" -o pages --merge pages/part1 pages/part2 --baseline ../prev/pages
grep -q '^added,part1/same\|,part1/same,.*one' "$dir/now/pages/changes.csv" &&
  fail "a report of part1 is compared with its namesake of part2"
grep -q '^added,part2/same,svc1,new1' "$dir/now/pages/changes.csv" ||
  fail "the changes of part2 are not its own: $(head -4 "$dir/now/pages/changes.csv")"

# --- 15. One test name twice in a service: JUnit counts what the pages count.
row="15 JUnit namesakes"
dir=$work/namesakes
mkdir -p "$dir"
report "$dir/r.req.xml" tests=4 same_test=1
run "$dir" --junit junit.xml r.req.xml
python3 - "$dir/junit.xml" <<'PY' || fail "test cases of one suite share a name"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
cases = [(c.get("classname"), c.get("name")) for c in root.iter("testcase")]
assert len(cases) == 8 and len(set(cases)) == 8, cases
PY

# --- 16. A list that is some other file: little of it is quoted.
row="16 echoed input"
dir=$work/echo
mkdir -p "$dir"
secret="TOPSECRET-$(head -c 120 /dev/zero | tr '\0' 'x')-TAIL-OF-THE-SECRET"
echo "$secret" >"$dir/secret.txt"
ln -s secret.txt "$dir/list.csv"
report "$dir/r.req.xml"
run "$dir" -o out --requirements list.csv r.req.xml
[[ $code -eq 2 ]] || fail "status $code"
grep -q 'TAIL-OF-THE-SECRET' "$dir/err.txt" && fail "the whole first line of the file reached the log"

# --- 17. Split pages of an earlier rendering.
row="17 stale split pages"
dir=$work/stale
mkdir -p "$dir"
cp "$work/big.req.xml" "$dir/r.req.xml"
run "$dir" -o out r.req.xml
[[ -d "$dir/out/r.pages" ]] || fail "the report was not split"
printf '<RUN>' >"$dir/r.req.xml"
run "$dir" -o out r.req.xml
[[ ! -e "$dir/out/r.pages" ]] || fail "the pages of the readable rendering stayed: $(ls "$dir/out/r.pages" | head -3)"
cp "$work/big.req.xml" "$dir/r.req.xml"
run "$dir" -o out r.req.xml
report "$dir/r.req.xml"
run "$dir" -o out r.req.xml
[[ ! -e "$dir/out/r.pages" ]] || fail "the pages of the larger rendering stayed"

# --- 18. Counts beyond 64 bits, in reports and summaries.
row="18 count overflow"
dir=$work/overflow
mkdir -p "$dir/in"
big=9223372036854775807
service() { printf '<SERVICE NAME="%s" TYPE="unit" STATUS="OK" NB_VALID="%s" NB_INVALID="0" NB_TEST="%s"></SERVICE>' "$@"; }
printf '<?xml version="1.0"?>\n<RUN STATUS="OK">%s%s</RUN>\n' "$(service a $big $big)" "$(service b 1 1)" >"$dir/tests.req.xml"
details() { printf '<COVERAGE_DETAILS BRANCH_NUMBER="%s" COVERED_BRANCH="%s" CODE="x"/>' "$1" "$2"; }
printf '<?xml version="1.0"?>\n<RUN STATUS="OK"><COVERAGE_RESULT MODULE="m">%s%s</COVERAGE_RESULT></RUN>\n' \
  "$(details $big 1)" "$(details $big 1)" >"$dir/branches.req.xml"
printf '<?xml version="1.0"?>\n<RUN STATUS="OK">%s</RUN>\n' "$(service c 100000000000000000 5)" >"$dir/parts.req.xml"
printf '<?xml version="1.0"?>\n<RUN STATUS="OK">%s</RUN>\n' "$(service d 1 -5)" >"$dir/negative.req.xml"
for file in tests branches parts negative; do
  run "$dir" -o out_$file --junit junit_$file.xml $file.req.xml
  [[ $code -eq 1 ]] || fail "$file.req.xml: status $code, expected 1"
  grep -q 'could not be read' "$dir/out_$file/$file.html" || fail "$file.req.xml: its page does not say it was refused"
  valid "$dir/out_$file" "$dir/junit_$file.xml"
done
summary "$dir/in/a.summary.json" a "tests=$big" "passed=$big" "failed=0" "tests_found=$big" \
  "requirements=[{\"name\":\"R\",\"status\":\"OK\",\"covering\":$big,\"failing\":0,\"page\":\"a.html\"}]"
summary "$dir/in/b.summary.json" b "tests=$big" "passed=$big" "failed=0" "tests_found=$big" \
  "requirements=[{\"name\":\"R\",\"status\":\"OK\",\"covering\":$big,\"failing\":0,\"page\":\"b.html\"}]"
run "$dir" -o merged --merge in
[[ $code -eq 1 ]] || fail "two summaries at the limit: status $code, expected 1"
grep -q -- '-9223372036854775808\|,-' "$dir/merged/requirements.csv" && fail "a wrapped count in requirements.csv"
valid --no-links "$dir/merged"

# --- 19. Messages cut inside a character.
row="19 mended messages"
dir=$work/mended
mkdir -p "$dir/in"
printf '<?xml version="1.0" encoding="utf-8"?>\n<RUN><!--%s' "$(printf '\xe6\xbc\xa2%.0s' $(seq 20))" >"$dir/cut.req.xml"
run "$dir" -o out --junit junit.xml cut.req.xml
valid "$dir/out" "$dir/junit.xml"
# A text its declared encoding cannot convert: the parser stops without a
# word; the report is not read, never taken for whole.
{
  printf '<?xml version="1.0" encoding="utf-7"?>\n<RUN STATUS="OK"><SERVICE NAME="s" STATUS="OK" NB_VALID="1" '
  printf 'NB_INVALID="0" NB_TEST="1"><TEST NAME="t" STATUS="OK"><COMMENT>x\x9aALU</COMMENT></TEST></SERVICE></RUN>\n'
} >"$dir/encoding.req.xml"
run "$dir" -o out_encoding --junit junit_encoding.xml encoding.req.xml
[[ $code -eq 1 ]] || fail "a report its encoding cannot convert: status $code, expected 1"
[[ $(wc -l <"$dir/err.txt") -eq 1 ]] || fail "more than one message for it: $(cat "$dir/err.txt")"
valid "$dir/out_encoding" "$dir/junit_encoding.xml"
printf '{"format": "trepgen-html summary 1", "label": "\xff"}' >"$dir/in/x.summary.json"
run "$dir" -o merged --merge in
[[ ! -e "$dir/merged/index.html" ]] || valid --no-links "$dir/merged"
python3 -c "import sys; sys.stdin.buffer.read().decode('utf-8')" <"$dir/err.txt" || fail "a message that is no UTF-8"

# --- 20. Control characters from lists and summaries.
row="20 control characters"
dir=$work/controls
mkdir -p "$dir/in"
report "$dir/r.req.xml" requirement="REQ_1"
printf 'id,title\nREQ_1,a\001b\nREQ_\0332,esc\xef\xbf\xbe\n' >"$dir/list.csv"
run "$dir" -o out --requirements list.csv r.req.xml
valid "$dir/out"
summary "$dir/in/s.summary.json" s 'requirements=[{"name":"R\u001b1","status":"OK","covering":1,"failing":0,"page":"s.html"}]'
run "$dir" -o merged --merge in --requirements list.csv
valid --no-links "$dir/merged"

# --- 21. Output that grows with text times count.
row="21 text times count"
dir=$work/growth
mkdir -p "$dir/in"
python3 - "$dir/in/big.summary.json" <<'PY'
import json, sys
label = "L" * (1 << 20)
requirements = [{"name": "REQ_%d" % n, "status": "OK", "covering": 1, "failing": 0, "page": "big.html"}
                for n in range(3000)]
head = {"format": "trepgen-html summary 1", "report": "big.req.xml", "label": label, "page": "big.html",
        "name": label, "status": "OK", "tests": 1, "passed": 1, "failed": 0, "tests_found": 1, "failed_found": 0,
        "requirements": requirements, "failed_tests": [], "test_list": [["s", "t", "OK"]]}
json.dump(head, open(sys.argv[1], "w"))
PY
run "$dir" -o out --merge in
written=$(du -sb "$dir/out" | cut -f1)
((written < 20 << 20)) || fail "$written bytes written for one summary"
valid --no-links "$dir/out"
python3 - "$dir/list.reqifz" <<'PY'
import sys, zipfile
objects = "".join('<SPEC-OBJECT IDENTIFIER="so-%d"><VALUES><ATTRIBUTE-VALUE-STRING THE-VALUE="REQ_%d">'
                  '<DEFINITION><ATTRIBUTE-DEFINITION-STRING-REF>fid</ATTRIBUTE-DEFINITION-STRING-REF></DEFINITION>'
                  '</ATTRIBUTE-VALUE-STRING></VALUES></SPEC-OBJECT>' % (n, n % 3) for n in range(20000))
document = ('<?xml version="1.0" encoding="UTF-8"?><REQ-IF xmlns="http://www.omg.org/spec/ReqIF/20110401/reqif.xsd">'
            '<CORE-CONTENT><REQ-IF-CONTENT><SPEC-TYPES><SPEC-OBJECT-TYPE IDENTIFIER="t"><SPEC-ATTRIBUTES>'
            '<ATTRIBUTE-DEFINITION-STRING IDENTIFIER="fid" LONG-NAME="ReqIF.ForeignID"/></SPEC-ATTRIBUTES>'
            '</SPEC-OBJECT-TYPE></SPEC-TYPES><SPEC-OBJECTS>' + objects + '</SPEC-OBJECTS></REQ-IF-CONTENT></CORE-CONTENT></REQ-IF>')
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    for member in range(50):
        archive.writestr("m%d.reqif" % member, document)
PY
report "$dir/r.req.xml"
run "$dir" -o out2 --requirements list.reqifz r.req.xml
lines=$(wc -l <"$dir/err.txt")
((lines <= 20)) || fail "$lines lines of warnings for one list"

exit $status

#!/usr/bin/env bash
# Requirement coverage and what changed since an earlier campaign, as a CI
# job sees them: a campaign of three reports set against a requirement list
# in every form it comes in (CSV variants, ReqIF, zipped ReqIF), the four
# lists and the files written beside the index, the --fail-on gate and its
# statuses, an earlier campaign's differences, the same through --merge,
# and lists or baselines that cannot be used (status 2, older files kept).
# Usage: coverage_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$source_dir/reports/page_text.sh"
html=$build/trepgen-html
work=$(mktemp -d)
trap '[[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
cd "$work"

# report FILE REPORT_NAME SERVICE TEST:STATUS:REQ+REQ ...: a report of one
# service whose tests name those requirements; the service itself names
# C_3 when its name is s1.
report() {
  local file=$1 name=$2 service=$3 service_status=OK test entry
  shift 3
  for entry in "$@"; do [[ $entry == *:KO:* ]] && service_status=KO; done
  {
    printf '<?xml version="1.0" encoding="utf-8"?>\n<RUN TESTSUITE_PATH="/qa" AUTHOR="qa" STATUS="%s">\n' "$service_status"
    printf '\t<REPORT_INFO REPORT_NAME="%s">\n\t</REPORT_INFO>\n' "$name"
    printf '\t<SERVICE NAME="%s" TYPE="unit" STATUS="%s" NB_VALID="0" NB_INVALID="0" NB_TEST="%d" >\n' \
      "$service" "$service_status" "$#"
    if [[ $service == s1 ]]; then
      printf '\t\t<REQUIREMENTS>\n\t\t\t<REQUIREMENT NAME="C_3" STATUS="%s" VALUE="">\n' "$service_status"
      printf '\t\t\t</REQUIREMENT>\n\t\t</REQUIREMENTS>\n'
    fi
    for entry in "$@"; do
      IFS=: read -r test test_status requirements <<<"$entry"
      printf '\t\t<TEST NAME="%s" STATUS="%s" >\n' "$test" "$test_status"
      if [[ -n $requirements ]]; then
        printf '\t\t\t<REQUIREMENTS>\n'
        for requirement in ${requirements//+/ }; do
          printf '\t\t\t\t<REQUIREMENT NAME="%s" STATUS="%s" VALUE="">\n\t\t\t\t</REQUIREMENT>\n' "$requirement" \
            "$test_status"
        done
        printf '\t\t\t</REQUIREMENTS>\n'
      fi
      printf '\t\t</TEST>\n'
    done
    printf '\t</SERVICE>\n</RUN>\n'
  } >"$file"
}

mkdir -p before now
report before/run1.req.xml alpha s1 t1:OK:A_1+B_2 t2:KO:B_2
report before/run2.req.xml beta s2 t3:OK:a_1 t4:OK:X_9
report before/run3.req.xml gamma s3 t5:KO:D_4
# The campaign after: t2 fixed, t3 failing, t6 added, t5 gone, a new report.
report now/run1.req.xml alpha s1 t1:OK:A_1+B_2 t2:OK:B_2
report now/run2.req.xml beta s2 t3:KO:a_1 t4:OK:X_9 t6:OK:
report now/run3.req.xml gamma s3 t7:OK:
report now/run4.req.xml delta s4 t8:OK:E_5

# The list in each form it comes in; E_5 has a title with a comma and a
# quote, and a BOM and ';' in one variant.
printf 'id,title\nA_1,Alpha\nB_2,Bravo\nC_3,\nD_4,Delta\nE_5,"Echo, ""fifth"""\n' >list.csv
printf '\xef\xbb\xbfTitle;ID\r\nAlpha;A_1\r\nBravo;B_2\r\n;C_3\r\nDelta;D_4\r\n"Echo, ""fifth""";E_5\r\n' >list_bom.csv
printf 'key,title\nA_1,Alpha\nB_2,Bravo\nC_3,\nD_4,Delta\nE_5,"Echo, ""fifth"""\n' >list_key.csv
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<REQ-IF xmlns="http://www.omg.org/spec/ReqIF/20110401/reqif.xsd">\n'
  printf '<CORE-CONTENT><REQ-IF-CONTENT><SPEC-TYPES><SPEC-OBJECT-TYPE IDENTIFIER="t"><SPEC-ATTRIBUTES>\n'
  printf '<ATTRIBUTE-DEFINITION-STRING IDENTIFIER="fid" LONG-NAME="ReqIF.ForeignID"/>\n'
  printf '<ATTRIBUTE-DEFINITION-STRING IDENTIFIER="nm" LONG-NAME="ReqIF.Name"/>\n'
  printf '</SPEC-ATTRIBUTES></SPEC-OBJECT-TYPE></SPEC-TYPES><SPEC-OBJECTS>\n'
  for entry in "A_1:Alpha" "B_2:Bravo" "C_3:" "D_4:Delta" 'E_5:Echo, &quot;fifth&quot;'; do
    printf '<SPEC-OBJECT IDENTIFIER="so-%s"><VALUES>' "${entry%%:*}"
    printf '<ATTRIBUTE-VALUE-STRING THE-VALUE="%s"><DEFINITION><ATTRIBUTE-DEFINITION-STRING-REF>fid</ATTRIBUTE-DEFINITION-STRING-REF></DEFINITION></ATTRIBUTE-VALUE-STRING>' "${entry%%:*}"
    [[ -n ${entry#*:} ]] &&
      printf '<ATTRIBUTE-VALUE-STRING THE-VALUE="%s"><DEFINITION><ATTRIBUTE-DEFINITION-STRING-REF>nm</ATTRIBUTE-DEFINITION-STRING-REF></DEFINITION></ATTRIBUTE-VALUE-STRING>' "${entry#*:}"
    printf '</VALUES></SPEC-OBJECT>\n'
  done
  printf '</SPEC-OBJECTS></REQ-IF-CONTENT></CORE-CONTENT></REQ-IF>\n'
} >list.reqif
mkdir -p zip && cp list.reqif zip/requirements.reqif
python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED); z.write(sys.argv[2], "requirements.reqif"); z.close()' \
  list.reqifz zip/requirements.reqif

"$html" -o pages_before before/*.req.xml >/dev/null 2>&1 || true

# 1. The four lists, whatever the list's form.
expected_csv=$(printf '%s\r\n' 'id,title,status,covering_tests,failing_tests,reports' \
  'A_1,Alpha,passed,2,0,"alpha;beta"' 'B_2,Bravo,failing,2,1,alpha' 'C_3,,failing,2,1,alpha' \
  'D_4,Delta,failing,1,1,gamma' 'E_5,"Echo, ""fifth""",missing,0,0,' 'X_9,,unknown,1,0,beta')
for variant in "list.csv" "list_bom.csv" "list_key.csv --requirement-column KEY" "list.reqif" "list.reqifz"; do
  read -r list column_option column <<<"$variant"
  out=lists_${list//./_}
  set +e
  # shellcheck disable=SC2086
  "$html" -o "$out" --requirements "$list" $column_option $column before/*.req.xml >"$out.stdout" 2>"$out.stderr"
  code=$?
  set -e
  [[ $code -eq 0 ]] || fail "$variant: status $code: $(cat "$out.stderr")"
  [[ "$(cat "$out/requirements.csv")" == "$expected_csv" ]] ||
    fail "$variant: requirements.csv is
$(cat "$out/requirements.csv")"
done
python3 - lists_list_csv/requirements.json >json.txt <<'PY'
import json, sys
rows = json.load(open(sys.argv[1]))
print(" ".join("%s=%s/%d/%d/%s" % (r["id"], r["status"], r["covering_tests"], r["failing_tests"],
                                   ",".join(r["reports"])) for r in rows))
PY
[[ $(cat json.txt) == "A_1=passed/2/0/alpha,beta B_2=failing/2/1/alpha C_3=failing/2/1/alpha D_4=failing/1/1/gamma E_5=missing/0/0/ X_9=unknown/1/0/beta" ]] ||
  fail "requirements.json: $(cat json.txt)"
page_text lists_list_csv/index.html >index.txt
# The answer first: the verdict, the figures, the failing requirements with
# their failing tests, the missing ones; the others folded after them.
expect_lines index.txt <<'LINES' || status=1
4 of 5 listed requirements are not verified: 3 failing, 1 missing.
Listed|5|
Verified|1 (20%)|
Failing|3|
Missing|1|
Unknown|1|
B_2|Bravo|alpha: s1 / t2|alpha (2)|
C_3||alpha: s1 / t2|alpha (2)|
D_4|Delta|gamma: s3 / t5|gamma (1)|
E_5|Echo, "fifth"|
X_9||1|beta (1)|
A_1|Alpha|2|alpha (1) beta (1)|
LINES
expect_order index.txt <<'LINES' || status=1
Test campaign
4 of 5 listed requirements are not verified: 3 failing, 1 missing.
Requirement coverage
Failing (3)
Missing (1)
Unknown (1)
Passed (1)
Failed tests (2)
Reports
LINES
# A failing requirement links straight to its failing test's entry.
grep -q 'href="run3.html#s1-t1">gamma: s3 / t5</a>' lists_list_csv/index.html ||
  fail "the failing requirement D_4 does not link to its failing test"
# Each requirement links to its entries in the report pages, which exist.
# (run2 writes the name a_1: matched with A_1, linked to its own entry.)
links=$(grep -Eo 'href="run[0-9]*[^"]*#r-[Aa]_1"' lists_list_csv/index.html | sed 's/href="\(.*\)"/\1/' | sort -u)
for link in $links; do
  grep -q "id=\"${link#*#}\"" "lists_list_csv/${link%%#*}" || fail "the link $link lands nowhere"
done
[[ $(wc -w <<<"$links") -eq 2 ]] || fail "A_1 is not linked to both of its reports: $links"
# Without a list: what the tests name, passed or failing.
"$html" -o nolist before/*.req.xml 2>/dev/null || true
[[ $(tr -d '\r' <nolist/requirements.csv | cut -d, -f1,3 | paste -sd' ') == "id,status A_1,passed B_2,failing C_3,failing D_4,failing X_9,passed" ]] ||
  fail "without a list: $(cat nolist/requirements.csv)"
! grep -q 'id="coverage"' nolist/index.html || fail "a coverage section without a list"

# 2. The gate: status 3 and a line per list that is not empty; status 1
# (a report not read) comes first.
printf '<?xml version="1.0"?>\n<RUN>\n' >broken.req.xml
cases=(
  "missing|3|1 requirement missing: E_5"
  "failing|3|3 requirements failing: B_2, C_3, D_4"
  "unknown,missing|3|1 requirement unknown: X_9;1 requirement missing: E_5"
  "missing|1|1 requirement missing: E_5|broken.req.xml"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r lists expected lines extra <<<"$entry"
  set +e
  # shellcheck disable=SC2086
  "$html" -o gate --requirements list.csv --fail-on "$lists" before/*.req.xml $extra >gate.out 2>gate.err
  code=$?
  set -e
  [[ $code -eq $expected ]] || fail "--fail-on $lists ${extra:+with $extra}: status $code, expected $expected"
  [[ $(grep -v 'broken.req.xml' gate.err | sed 's/^trepgen-html: //' | paste -sd ';') == "$lines" ]] ||
    fail "--fail-on $lists: $(cat gate.err)"
done
rm -rf gate_pass
"$html" -o gate_pass --requirements list.csv --fail-on unknown now/run1.req.xml >/dev/null 2>gate.err ||
  fail "--fail-on unknown with no unknown requirement: status $?: $(cat gate.err)"

# 3. Changes since the earlier campaign, report by report.
set +e
"$html" -o pages_now --requirements list.csv --baseline pages_before now/*.req.xml >/dev/null 2>changes.err
code=$?
set -e
[[ $code -eq 0 ]] || fail "--baseline: status $code: $(cat changes.err)"
expected_changes=$(printf '%s\r\n' 'kind,report,service,test_or_requirement,old_status,new_status' \
  'fixed,alpha,s1,t2,KO,OK' 'newly-failing,beta,s2,t3,OK,KO' 'added,beta,s2,t6,,OK' \
  'added,gamma,s3,t7,,OK' 'removed,gamma,s3,t5,KO,' 'added,delta,,,,' \
  'requirement,,,A_1,passed,failing' 'requirement,,,B_2,failing,passed' 'requirement,,,C_3,failing,passed' \
  'requirement,,,D_4,failing,missing' 'requirement,,,E_5,missing,passed')
[[ "$(cat pages_now/changes.csv)" == "$expected_changes" ]] || fail "changes.csv is
$(cat pages_now/changes.csv)"
page_text pages_now/index.html >changes.txt
expect_lines changes.txt <<'LINES' || status=1
What changed
Newly failing|1|
Fixed|1|
Added|3|
Removed|1|
Requirements changed|5|
beta|s2|t3|OK|KO|
delta||(a report new in this campaign)|||
A_1|passed|failing|
LINES
expect_order changes.txt <<'LINES' || status=1
Requirement coverage
What changed
Newly failing (1)
Reports
LINES
# Each change links to the test now, and to the test in the earlier
# campaign while its page is there.
grep -q '<a href="run2.html#s1-t1">t3</a>' pages_now/index.html || fail "the newly failing test is not linked"
grep -q '<a href="../pages_before/run3.html#s1-t1"><b class="ko">KO</b></a>' pages_now/index.html ||
  fail "the removed test does not link to its earlier page"
# The same from the page directories alone.
mkdir -p merged
"$html" -o merged --merge --requirements list.csv --baseline pages_before pages_now >/dev/null 2>merge.err ||
  fail "--merge with a list and a baseline: status $?: $(cat merge.err)"
[[ "$(cat merged/changes.csv)" == "$expected_changes" ]] || fail "the merged changes differ: $(cat merged/changes.csv)"
grep -q 'href="../pages_now/run1.html#r-A_1"' merged/index.html || fail "the merged index does not link into the pages"

# 4. Lists and baselines that cannot be used: status 2, a message naming
# the file, the older index and files in place.
cp pages_now/index.html index.before
printf 'name,title\nA_1,x\n' >no_id.csv
printf 'id\n"A_1\n' >open_quote.csv
printf '<?xml version="1.0"?>\n<REQ-IF><CORE-CONTENT><REQ-IF-CONTENT/></CORE-CONTENT></REQ-IF>\n' >empty.reqif
printf '<?xml version="1.0"?>\n<REQ-IF>\n<SPEC-OBJECT>\n</REQ-IF>\n' >broken.reqif
mkdir -p no_summaries
bad=(
  "--requirements missing.csv|missing.csv"
  "--requirements no_id.csv|no_id.csv:1: no column named id"
  "--requirements open_quote.csv|open_quote.csv:2:"
  "--requirements empty.reqif|empty.reqif"
  "--requirements broken.reqif|broken.reqif:4:"
  "--requirements list.csv --requirement-column NOPE|no column named NOPE"
  "--baseline no_summaries|no_summaries: no summary"
  "--baseline pages_now|the baseline cannot be the output directory"
  "--fail-on passed|--fail-on: 'passed' is not one of missing, failing, unknown"
)
for entry in "${bad[@]}"; do
  IFS='|' read -r arguments message <<<"$entry"
  set +e
  # shellcheck disable=SC2086
  "$html" -o pages_now $arguments now/*.req.xml >bad.out 2>bad.err
  code=$?
  set -e
  [[ $code -eq 2 ]] || fail "$arguments: status $code, expected 2"
  grep -Fq -- "$message" bad.err || fail "$arguments: no message '$message': $(cat bad.err)"
  cmp -s pages_now/index.html index.before || fail "$arguments: the older index was replaced"
done
# Duplicate identifiers: kept once, warned.
printf 'id\nA_1\nB_2\na_1\n' >duplicates.csv
"$html" -o dup --requirements duplicates.csv before/*.req.xml >/dev/null 2>dup.err || true
grep -q 'duplicate requirement a_1 (first at line 2), kept once' dup.err || fail "no warning of a duplicate: $(cat dup.err)"
[[ $(grep -c '^A_1,' dup/requirements.csv) -eq 1 ]] || fail "a duplicate identifier is listed twice"

exit $status

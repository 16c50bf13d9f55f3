#!/usr/bin/env bash
# Every link of a campaign with hostile names lands, as LinkChecker (a well
# kept link checker, which follows links in local files and checks their
# anchors) sees them: report files named with control bytes, a byte that is
# no UTF-8, DEL, the characters of markup and of addresses (& < > " ' # % ?),
# blanks and 255 bytes; requirements named with the same characters; a
# report split into pages; and an index merged from two directories.
# Usage: link_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
html=$build/trepgen-html
command -v linkchecker >/dev/null || { echo "linkchecker is not installed (tools/setup.sh test)" >&2; exit 1; }
work=$(mktemp -d)
trap '[[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

mkdir -p "$work/one" "$work/two"
python3 - "$work" <<'PY'
import os, sys
work = sys.argv[1].encode()
odd = '&amp;&lt;&gt;&quot;\'#%? '


def report(path, name, services, tests, comments, requirement):
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n<RUN STATUS="KO">\n')
        if name is not None:
            out.write('<REPORT_INFO REPORT_NAME="%s"></REPORT_INFO>\n' % name)
        for s in range(services):
            out.write('<SERVICE NAME="svc %d %s" TYPE="unit" STATUS="KO" NB_VALID="%d" NB_INVALID="1" NB_TEST="%d">\n'
                      % (s, odd, tests - 1, tests))
            for t in range(tests):
                status = "KO" if t == 0 else "OK"
                out.write('<TEST NAME="t%d %s" STATUS="%s">' % (t, odd, status))
                out.write("<COMMENT>%s</COMMENT>" % ("c" * 10000) * comments)
                out.write('<REQUIREMENTS><REQUIREMENT NAME="%s" STATUS="%s" VALUE=""/></REQUIREMENTS></TEST>\n'
                          % (requirement(s, t), status))
            out.write("</SERVICE>\n")
        out.write("</RUN>\n")


names = [b"a\x01", b"b\x1b", b"c\x0c", b"d\xff", b"e\x7f", b"amp&lt<gt>quot\"apos'hash#pct%q?", b"with spaces",
         b"r" * 247]
for number, name in enumerate(names):
    report(os.path.join(work, b"one", name + b".req.xml"), None, 2, 3, 0,
           lambda s, t, number=number: "REQ %d-%d-%d %s" % (number, s, t, odd))
# Three tests of a megabyte of comments each: a report split into pages.
report(os.path.join(work, b"two", b"split & #%.req.xml"), "split", 3, 2, 100,
       lambda s, t: "SPLIT %d %d %s" % (s, t, odd))
report(os.path.join(work, b"two", b"small?.req.xml"), "small " + odd, 1, 2, 0, lambda s, t: "REQ 0-%d-%d %s" % (s, t, odd))
PY
(cd "$work/one" && "$html" -o pages -- *.req.xml) || fail "the reports with odd names: status $?"
(cd "$work/two" && "$html" -o pages -- *.req.xml) || fail "the split report: status $?"
[[ -d "$work/two/pages/split & #%.pages" ]] || fail "the large report was not split"
"$html" -o "$work/merged" --merge "$work/one/pages" "$work/two/pages" || fail "the merge: status $?"

# LinkChecker leaves root for nobody: the campaign is made readable to all.
chmod -R a+rX "$work"
printf '[checking]\nrecursionlevel=-1\n[filtering]\ncheckextern=0\n[AnchorCheck]\n' >"$work/linkcheckerrc"
for index in one/pages/index.html two/pages/index.html merged/index.html; do
  set +e
  (cd "$work" && linkchecker -f linkcheckerrc --no-status -o text "file://$work/$index") \
    >"$work/linkcheck.log" 2>&1
  set -e
  checked=$(grep -Eo '[0-9]+ links in [0-9]+ URLs checked' "$work/linkcheck.log" | grep -Eo '^[0-9]+' || echo 0)
  # A missing anchor is one of LinkChecker's warnings; a missing file an error.
  errors=$(grep -Eo '[0-9]+ errors? found' "$work/linkcheck.log" | grep -Eo '^[0-9]+' || echo "?")
  warnings=$(grep -Eo '[0-9]+ warnings? found' "$work/linkcheck.log" | grep -Eo '^[0-9]+' || echo "?")
  echo "$index: $checked links checked, $errors errors, $warnings warnings"
  [[ $errors == 0 && $warnings == 0 ]] ||
    fail "$index: links that land nowhere: $(grep -B8 -E '^(Warning|Result +Error)' "$work/linkcheck.log" | head -20)"
  ((checked > 20)) || fail "$index: LinkChecker followed only $checked links"
done
# The same links, and the pages' other rules, as outputs_valid.py reads them.
python3 "$source_dir/reports/outputs_valid.py" "$work/one/pages" "$work/two/pages" "$work/merged" ||
  fail "outputs that are not valid"
exit $status

#!/usr/bin/env bash
# The companion's catalogues against its code:
#  1. each catalogue is what lupdate makes of the code today: every text the
#     code asks for is in it and none it no longer asks for (after a change,
#     `make translations` brings them up to date);
#  2. every text is translated, with the placeholders of its source and no
#     markup (labels go into pages as they are);
#  3. no English/French pair is left written in the code.
# Usage: catalogue_check.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
rooms=(web requirements summaries pages history campaign companion)

for ts in "$source_dir"/companion/translations/*.ts; do
  name=$(basename "$ts")
  cp "$ts" "$work/$name"
  (cd "$source_dir" && "$lupdate" -locations none -no-obsolete \
     $(find "${rooms[@]}" \( -name '*.cc' -o -name '*.h' \) ! -name '*_test.cc' | sort) \
     -ts "$work/$name") >"$work/lupdate.log" 2>&1 || { cat "$work/lupdate.log" >&2; fail "lupdate failed"; }
  cmp -s "$ts" "$work/$name" ||
    fail "$name is not what the code asks for (make translations): $(diff "$ts" "$work/$name" | head -20)"
  python3 - "$ts" <<'PY' || status=1
import re, sys, xml.etree.ElementTree as ET
bad = []
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    for message in context.iter("message"):
        source = message.findtext("source")
        translation = message.find("translation")
        text = translation.text or ""
        where = f"{context.findtext('name')}: {source!r}"
        if translation.get("type") in ("unfinished", "obsolete", "vanished") or not text:
            bad.append(f"not translated: {where}")
        if sorted(re.findall(r"%[1-9]", source)) != sorted(re.findall(r"%[1-9]", text)):
            bad.append(f"placeholders differ: {where} -> {text!r}")
        if re.search(r"[<>&]", text):
            bad.append(f"markup in the translation: {where} -> {text!r}")
for line in bad:
    print("FAIL:", line, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
done

pairs=$(cd "$source_dir" && grep -rnE '\btr\("|french' --include=*.cc --include=*.h "${rooms[@]}" || true)
[[ -z $pairs ]] || fail "inline English/French texts left in the code: $pairs"
exit $status

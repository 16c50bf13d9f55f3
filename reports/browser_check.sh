#!/usr/bin/env bash
# Shows the sample report's page in headless Chromium, two ways:
#  1. the HTML page that xsltproc makes from the report is rendered to a PNG
#     screenshot, which must be a full-size, non-blank image; it is kept as
#     OUTPUT_DIR/sample_report.png for a look;
#  2. the report itself is opened, beside a copy of the style sheet that it
#     names, and the browser's own transformation must give the same page.
# Usage: browser_check.sh STYLE_SHEET SAMPLE_REPORT OUTPUT_DIR
set -euo pipefail
xsl=$1
sample=$2
out_dir=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/page_text.sh"

browser=$(command -v chromium || command -v chromium-browser || true)
if [[ -z "$browser" ]]; then
  echo "chromium is not installed" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

browse() {  # extra options..., then the address
  HOME="$work" timeout 120 "$browser" --headless --no-sandbox --disable-gpu \
    --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync \
    --user-data-dir="$(mktemp -d "$work/profile.XXXXXX")" "$@"
}

status=0

# 1. Screenshot of the page made by xsltproc.
xsltproc --nonet "$xsl" "$sample" >"$work/sample.html"
png="$out_dir/sample_report.png"
rm -f "$png"
browse --screenshot="$png" --window-size=1200,2000 "file://$work/sample.html" \
  >"$work/screenshot.log" 2>&1 || true
if [[ ! -s "$png" ]]; then
  echo "no screenshot was written; the browser said:" >&2
  cat "$work/screenshot.log" >&2
  exit 1
fi
# PNG signature, then the IHDR chunk with width and height (big-endian).
signature=$(od -A n -t x1 -N 8 "$png" | tr -d ' \n')
size=$(od -A n -t u1 -j 16 -N 8 "$png" | tr -s ' ' | sed 's/^ //')
bytes=$(stat -c %s "$png")
[[ "$signature" == "89504e470d0a1a0a" ]] || { echo "not a PNG file: $png" >&2; status=1; }
[[ "$size" == "0 0 4 176 0 0 7 208" ]] || { echo "PNG is not 1200x2000: $size" >&2; status=1; }
# A blank page of this size compresses to about 12 kB; the sample's page,
# with its text, tables and bars, to well over 100 kB.
if ((bytes < 50000)); then
  echo "screenshot of $bytes bytes looks blank: $png" >&2
  status=1
fi

# 2. The report opened directly: the browser applies testreq_report.xsl from
# beside it (reading a style sheet from a file: address needs the option).
cp "$sample" "$work/sample.req.xml"
cp "$xsl" "$work/testreq_report.xsl"
browse --allow-file-access-from-files --dump-dom "file://$work/sample.req.xml" \
  >"$work/dom.html" 2>"$work/dom.log" || true
page_text "$work/dom.html" >"$work/dom.txt"
expect_lines "$work/dom.txt" <<'EOF' || status=1
Requirement report: stack (KO)
Tests failed|1|
push|unit|KO|2|1|3|66.7%|
Push on a full stack: vérifié
REQ_PUSH_1|KO|push / push_one test OK push / push_full test KO|
EOF

exit $status

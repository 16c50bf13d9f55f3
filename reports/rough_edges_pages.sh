#!/usr/bin/env bash
# Renders a small campaign that shows the companion's rough edges of old
# (two reports of one module, a report without a name or test suite path,
# a service with several failed tests, an unreadable report) and takes
# screenshots of its index and of a page in headless Chromium, to set the
# pages of two builds side by side.
# Usage: rough_edges_pages.sh TREPGEN_HTML SOURCE_DIR OUTPUT_DIR NAME
set -euo pipefail
html=$(realpath "$1")
source_dir=$(cd "$2" && pwd)
mkdir -p "$3"
out_dir=$(cd "$3" && pwd)
name=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
browser=$(command -v chromium || command -v chromium-browser)

example=$source_dir/examples/stack.expected.req.xml
mkdir -p "$work/a" "$work/b"
cp "$example" "$work/a/stack.req.xml"
cp "$source_dir/reports/testdata/sample.req.xml" "$work/b/stack.req.xml"
# No report name, no test suite path, three failed tests in one service.
cat >"$work/run6.req.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<RUN TESTSUITE_PATH="" AUTHOR="qa" STATUS="KO">
	<REPORT_INFO>
	</REPORT_INFO>
	<SERVICE NAME="queue" TYPE="unit" STATUS="KO" NB_VALID="0" NB_INVALID="3" NB_TEST="3" >
		<TEST NAME="q1" STATUS="KO" >
			<ELEMENT NAME="e1" STATUS="KO" >
			</ELEMENT>
		</TEST>
		<TEST NAME="q2" STATUS="KO" >
			<ELEMENT NAME="e2" STATUS="KO" >
			</ELEMENT>
		</TEST>
		<TEST NAME="q3" STATUS="KO" >
			<ELEMENT NAME="e3" STATUS="KO" >
			</ELEMENT>
		</TEST>
	</SERVICE>
</RUN>
XML
printf '<?xml version="1.0"?>\n<RUN STATUS="KO">\n<SERVICE NAME="x">\n</RUN>\n' >"$work/broken.req.xml"
(cd "$work" && "$html" -o pages a/stack.req.xml b/stack.req.xml run6.req.xml broken.req.xml 2>/dev/null || true)
for page in index run6; do
  HOME="$work" timeout 120 "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --disable-quic \
    --no-first-run --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile-$page" --screenshot="$out_dir/${name}_$page.png" --window-size=1280,900 \
    "file://$work/pages/$page.html" >/dev/null 2>&1 || true
done
ls "$out_dir/${name}"_*.png

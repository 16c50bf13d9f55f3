#!/usr/bin/env bash
# trepgen-html writes only what it owns: a link planted at any name it
# writes (page, index, style sheet, JUnit file) or at the fixed temporary
# name an earlier version used is never followed, so the file it points at
# stays as it was; an output that is one of the input reports, however it
# is spelt, is refused and the report stays as it was; devices and FIFOs
# are written directly; a 255-byte report name gets its page; a report that
# became unreadable does not keep its earlier page.
# Usage: output_safety_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
html=$build/trepgen-html
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

example=$source_dir/examples/stack.expected.req.xml

# 1. A link at each name written and at each old temporary name.
names=(out/stack.html out/index.html out/testreq_report.css junit.xml
       out/stack.html.tmp out/index.html.tmp out/testreq_report.css.tmp junit.xml.tmp)
for name in "${names[@]}"; do
  for target_kind in relative absolute; do
    dir=$work/link_${name//\//_}_$target_kind
    mkdir -p "$dir/out"
    cp "$example" "$dir/stack.req.xml"
    echo "victim" >"$dir/victim.txt"
    if [[ $target_kind == relative ]]; then
      ln -s "$([[ $name == out/* ]] && echo ../)victim.txt" "$dir/$name"
    else
      ln -s "$dir/victim.txt" "$dir/$name"
    fi
    (cd "$dir" && "$html" -o out --junit junit.xml stack.req.xml) >"$dir/log" 2>&1 ||
      fail "$name ($target_kind link): status $?: $(cat "$dir/log")"
    [[ $(cat "$dir/victim.txt") == victim ]] || fail "$name ($target_kind link): the file it points at was changed"
    if [[ $name == *.tmp ]]; then
      [[ -L "$dir/$name" ]] || fail "$name: a link at an old temporary name was removed or replaced"
    else
      [[ -f "$dir/$name" && ! -L "$dir/$name" ]] || fail "$name: the link was not replaced by the file"
    fi
    leftovers=$(find "$dir" -name '*.tmp' ! -name "$(basename "$name")" | head -3)
    [[ -z "$leftovers" ]] || fail "$name: temporary files left: $leftovers"
  done
done
grep -q '<testsuites' "$work/link_junit.xml_relative/junit.xml" || fail "the JUnit file written in place of a link is not JUnit"

# 2. An output that is an input, spelt in several ways: refused with a
# message before anything is written, status 2, the report unchanged.
spell_dir=$work/spellings
mkdir -p "$spell_dir/sub" "$spell_dir/out"
cp "$example" "$spell_dir/a.req.xml"
cp "$example" "$spell_dir/b.req.xml"
ln -s a.req.xml "$spell_dir/link.xml"
ln "$spell_dir/a.req.xml" "$spell_dir/hard.xml"
cp "$example" "$spell_dir/out/index.html"
# refused WHAT OUTPUT ARGUMENTS...: the run in the spellings folder ends with
# status 2 and names OUTPUT as an input not written.
refused() {
  local what=$1 output=$2 code=0
  shift 2
  (cd "$spell_dir" && "$html" "$@") >"$spell_dir/log" 2>&1 || code=$?
  [[ $code -eq 2 ]] || fail "$what: status $code, expected 2"
  grep -Fq "$output: is one of the inputs of this run, not written" "$spell_dir/log" ||
    fail "$what: no message: $(cat "$spell_dir/log")"
}
for spelling in a.req.xml ./a.req.xml sub/../a.req.xml "$spell_dir/a.req.xml" link.xml hard.xml; do
  refused "--junit $spelling (an input)" "$spelling" --junit "$spelling" a.req.xml b.req.xml
  cmp -s "$spell_dir/a.req.xml" "$example" || fail "--junit $spelling: the input report was changed"
  [[ -L "$spell_dir/link.xml" ]] || fail "--junit $spelling: the link to the input was replaced"
done
# A page or the index at the name of an input.
refused "index over an input report" out/index.html -o out a.req.xml out/index.html
cmp -s "$spell_dir/out/index.html" "$example" || fail "the input report named index.html was overwritten"
[[ ! -e "$spell_dir/out/a.html" ]] || fail "a page was written by a run refused before it began"

# 3. Devices and FIFOs are written, not replaced.
device_dir=$work/devices
mkdir -p "$device_dir"
"$html" --junit /dev/null "$example" || fail "--junit /dev/null: status $?"
[[ -c /dev/null ]] || fail "/dev/null is no longer a device"
set +e
"$html" --junit /dev/full "$example" 2>"$device_dir/full.err"
code=$?
set -e
[[ $code -eq 1 ]] || fail "--junit /dev/full: status $code, expected 1"
[[ $(cat "$device_dir/full.err") == "trepgen-html: cannot write /dev/full: No space left on device" ]] ||
  fail "--junit /dev/full: $(cat "$device_dir/full.err")"
mkfifo "$device_dir/junit.fifo"
cat "$device_dir/junit.fifo" >"$device_dir/from_fifo.xml" &
reader=$!
"$html" --junit "$device_dir/junit.fifo" "$example" || fail "--junit FIFO: status $?"
wait "$reader"
[[ -p "$device_dir/junit.fifo" ]] || fail "the FIFO was replaced"
grep -q '<testsuites' "$device_dir/from_fifo.xml" || fail "nothing came through the FIFO"
"$html" --junit /dev/stdout "$example" >"$device_dir/stdout.xml" || fail "--junit /dev/stdout: status $?"
grep -q '<testsuites' "$device_dir/stdout.xml" || fail "nothing came on standard output"

# 4. The longest legal report name: its page exists and the index links it.
long_dir=$work/long
mkdir -p "$long_dir"
long_name=$(printf 'r%.0s' $(seq 247)).req.xml
cp "$example" "$long_dir/$long_name"
(cd "$long_dir" && "$html" -o out --junit junit.xml "$long_name") >"$long_dir/log" 2>&1 ||
  fail "255-byte report name: status $?: $(cat "$long_dir/log")"
for link in $(grep -o 'href="[^"#]*\.html"' "$long_dir/out/index.html" | sed 's/href="\(.*\)"/\1/' | sort -u); do
  [[ -s "$long_dir/out/$link" ]] || fail "the index links ${link:0:40}..., which does not exist"
done
[[ $(find "$long_dir/out" -name 'rrr*.html' | wc -l) -eq 1 ]] || fail "no page for the 255-byte report name"

# 5. A report that rendered once and is unreadable the next time: its page
# says so, and nothing of the earlier page stays.
stale_dir=$work/stale
mkdir -p "$stale_dir"
cp "$example" "$stale_dir/stack.req.xml"
(cd "$stale_dir" && "$html" -o out stack.req.xml) || fail "first rendering failed"
grep -q 'push_full' "$stale_dir/out/stack.html" || fail "the first page lacks the test"
printf '<?xml version="1.0"?>\n<RUN>\n' >"$stale_dir/stack.req.xml"
set +e
(cd "$stale_dir" && "$html" -o out stack.req.xml) 2>"$stale_dir/err"
code=$?
set -e
[[ $code -eq 1 ]] || fail "unreadable report: status $code, expected 1"
grep -q 'could not be read' "$stale_dir/out/stack.html" || fail "the page of the unreadable report does not say so"
! grep -q 'push_full' "$stale_dir/out/stack.html" || fail "the earlier page stayed in place"

exit $status

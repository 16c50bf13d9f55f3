# Sourced by the page checks.
#
# page_text FILE: the visible text of an HTML page written by trepgen-html
# (or by xsltproc, or as Chromium dumps it), one line per block: table row,
# heading, list item, paragraph, summary, title; table cells and the terms
# and values of the key figures end with '|'; tags are removed, the common
# entities decoded and runs of white space become one blank. A row of the
# failed-test table, for example, reads "push|push_full|overflow|SRS_STACK_012, SRS_STACK_013|".
page_text() {
  tr '\n\r\t' '   ' <"$1" |
    sed -e 's/  */ /g' \
        -e 's#<\(p\|ul\|li\|div\|table\|tr\|h[1-6]\|details\|summary\|section\|dl\|caption\|title\|footer\)\( [^>]*\)\?>#\n&#g' \
        -e 's#</\(tr\|h[1-6]\|li\|p\|caption\|title\|summary\|div\|dl\|footer\)>#&\n#g' \
        -e 's#</t[dh]>#|#g' -e 's#</d[td]>#|#g' -e 's#<[^>]*>##g' |
    sed -e 's/ *| */|/g' -e 's/^ //' -e 's/ $//' -e '/^$/d' \
        -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e 's/&amp;/\&/g'
}

# expect_lines TEXTFILE: every line of the standard input must be a whole
# line of TEXTFILE. Prints each one that is missing; fails when any is.
expect_lines() {
  local text=$1 line missing=0
  while IFS= read -r line; do
    [[ -z "$line" ]] && continue
    if ! grep -Fxq -- "$line" "$text"; then
      echo "missing on the page $text: $line" >&2
      missing=1
    fi
  done
  return $missing
}

# expect_order TEXTFILE: the lines of the standard input stand in TEXTFILE
# in this order.
expect_order() {
  local text=$1 line last=0 at
  while IFS= read -r line; do
    [[ -z "$line" ]] && continue
    at=$(grep -Fxn -- "$line" "$text" | head -1 | cut -d: -f1)
    if [[ -z "$at" || "$at" -le "$last" ]]; then
      echo "out of order or missing on the page $text: $line" >&2
      return 1
    fi
    last=$at
  done
}

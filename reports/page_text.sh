# Sourced by the report page checks.
#
# page_text FILE: the visible text of an HTML page written by
# testreq_report.xsl, one line per table row, heading, list item, caption or
# paragraph; table cells end with '|'; tags and the style block are removed
# and runs of white space become one blank. A row of the services table, for
# example, reads "push|unit|KO|2|1|3|66.7%|".
page_text() {
  tr '\n\r\t' '   ' <"$1" |
    sed -e 's#<style>.*</style>##' -e 's/  */ /g' \
        -e 's#</\(tr\|h[1-6]\|li\|p\|caption\|title\)>#&\n#g' \
        -e 's#</t[dh]>#|#g' -e 's#<[^>]*>##g' |
    sed -e 's/ *| */|/g' -e 's/^ //' -e 's/ $//' -e '/^$/d'
}

# expect_lines TEXTFILE: every line of the standard input must be a whole
# line of TEXTFILE. Prints each one that is missing; fails when any is.
expect_lines() {
  local text=$1 line missing=0
  while IFS= read -r line; do
    [[ -z "$line" ]] && continue
    if ! grep -Fxq -- "$line" "$text"; then
      echo "missing on the page: $line" >&2
      missing=1
    fi
  done
  return $missing
}

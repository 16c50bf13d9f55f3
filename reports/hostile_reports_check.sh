#!/usr/bin/env bash
# Reports made to make trepgen-html read what it was not given: file,
# parameter and DTD entities, an external DTD beside the report, entities
# naming /dev/stdin or a FIFO, entity expansion bombs, XInclude. Each is
# rendered beside the example report, as a CI server would render reports
# from anyone: no secret text reaches any output, each run ends in bounded
# time with one message naming the report and its line, the example is
# still rendered, and the status is 1.
# Usage: hostile_reports_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
html=$build/trepgen-html
work=$(mktemp -d)
fifo_holder=
cleanup() {
  [[ -n "$fifo_holder" ]] && exec {fifo_holder}>&-
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

example=$source_dir/examples/stack.expected.req.xml
secret=TOPSECRET-7f3a
echo "$secret" >"$work/secret.txt"
printf '<!ENTITY leak SYSTEM "secret.txt">\n<!ATTLIST RUN AUTHOR CDATA "%s">\n' "$secret" >"$work/evil.dtd"
printf '<!ENTITY leak "%s">\n' "$secret" >"$work/evil.ent"
mkfifo "$work/fifo"
# Opened for reading and writing, the FIFO never ends: a reader of it or of
# standard input would wait for ever.
exec {fifo_holder}<>"$work/fifo"

head='<?xml version="1.0" encoding="utf-8"?>'
body() {  # the text to put in a comment, and in a requirement's name with "attribute"
  local attribute=R
  [[ $2 == attribute ]] && attribute=$1
  printf '<RUN TESTSUITE_PATH="/qa" AUTHOR="qa" STATUS="OK">\n'
  printf '\t<REPORT_INFO REPORT_NAME="hostile">\n\t</REPORT_INFO>\n'
  printf '\t<SERVICE NAME="svc" TYPE="unit" STATUS="OK" NB_VALID="1" NB_INVALID="0" NB_TEST="1" >\n'
  printf '\t\t<TEST NAME="t" STATUS="OK" >\n\t\t\t<COMMENT>%s</COMMENT>\n' "$1"
  printf '\t\t\t<REQUIREMENTS>\n\t\t\t\t<REQUIREMENT NAME="%s" STATUS="OK" VALUE="">\n' "$attribute"
  printf '\t\t\t\t</REQUIREMENT>\n\t\t\t</REQUIREMENTS>\n\t\t</TEST>\n\t</SERVICE>\n</RUN>\n'
}
laughs() {
  printf '<!DOCTYPE RUN [\n<!ENTITY l0 "lol">\n'
  for n in $(seq 1 10); do
    printf '<!ENTITY l%d "&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;&l%d;">\n' "$n" $((n - 1)) $((n - 1)) \
      $((n - 1)) $((n - 1)) $((n - 1)) $((n - 1)) $((n - 1)) $((n - 1)) $((n - 1)) $((n - 1))
  done
  printf ']>\n'
}
repeat() { local n=$1 text=$2; printf "%${n}s" | sed "s/ /${text//&/\\&}/g"; }

# name | DOCTYPE or prologue | text placed in a comment | expected message |
# "attribute" when the text is also a requirement's name
cases=(
  "file entity|<!DOCTYPE RUN [<!ENTITY leak SYSTEM \"file://$work/secret.txt\">]>|&leak;|DTD and entity declarations are not accepted"
  "relative file entity|<!DOCTYPE RUN [<!ENTITY leak SYSTEM \"secret.txt\">]>|&leak;|DTD and entity declarations are not accepted"
  "parameter entity|<!DOCTYPE RUN [<!ENTITY % ext SYSTEM \"evil.ent\"> %ext;]>|&leak;|DTD and entity declarations are not accepted"
  "parameter entity in an attribute|<!DOCTYPE RUN [<!ENTITY % ext SYSTEM \"evil.ent\"> %ext;]>|&leak;|DTD and entity declarations are not accepted|attribute"
  "external DTD beside the report|<!DOCTYPE RUN SYSTEM \"evil.dtd\">|&leak;|DTD and entity declarations are not accepted"
  "public external DTD|<!DOCTYPE RUN PUBLIC \"-//X//Y\" \"http://127.0.0.1:9/evil.dtd\">|x|DTD and entity declarations are not accepted"
  "standard input entity|<!DOCTYPE RUN [<!ENTITY leak SYSTEM \"/dev/stdin\">]>|&leak;|DTD and entity declarations are not accepted"
  "FIFO entity|<!DOCTYPE RUN [<!ENTITY leak SYSTEM \"$work/fifo\">]>|&leak;|DTD and entity declarations are not accepted"
  "billion laughs|$(laughs | tr '\n' ' ')|&l10;|DTD and entity declarations are not accepted"
  "quadratic blow-up|<!DOCTYPE RUN [<!ENTITY a \"$(repeat 20000 x)\">]>|$(repeat 2000 '&a;')|DTD and entity declarations are not accepted"
  "many short references|<!DOCTYPE RUN [<!ENTITY a \"b\">]>|$(repeat 50000 '&a;')|DTD and entity declarations are not accepted"
  "undeclared entity||&leak;|not well-formed: Entity 'leak' not defined"
  "XInclude||<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"secret.txt\" parse=\"text\"/>|"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name prologue text message where <<<"$entry"
  slug=${name// /_}
  dir=$work/$slug
  mkdir -p "$dir"
  cp "$work/secret.txt" "$work/evil.dtd" "$work/evil.ent" "$dir/"
  { echo "$head"; [[ -n "$prologue" ]] && echo "$prologue"; body "$text" "$where"; } >"$dir/hostile.req.xml"
  set +e
  (cd "$dir" && SECONDS=0 && timeout 60 "$html" -o out --junit junit.xml "$example" hostile.req.xml \
    <&"$fifo_holder" >stdout 2>stderr; echo "$? $SECONDS" >result)
  set -e
  read -r code seconds <"$dir/result"
  if ((code == 124)); then
    fail "$name: still running after 60 s"
    continue
  fi
  if [[ -n "$message" ]]; then
    [[ $code -eq 1 ]] || fail "$name: status $code, expected 1"
    grep -Eq "^trepgen-html: hostile\.req\.xml:[0-9]+: $message" "$dir/stderr" ||
      fail "$name: no message '$message' with the line: $(head -3 "$dir/stderr")"
    [[ $(wc -l <"$dir/stderr") -eq 1 ]] || fail "$name: more than one message: $(head -5 "$dir/stderr")"
    grep -q 'could not be read' "$dir/out/hostile.html" || fail "$name: its page does not say it was refused"
    grep -q '<error type="unreadable"' "$dir/junit.xml" || fail "$name: no JUnit error entry"
  else
    [[ $code -eq 0 ]] || fail "$name: status $code, expected 0: $(cat "$dir/stderr")"
  fi
  [[ -s "$dir/out/stack.expected.html" ]] || fail "$name: the example was not rendered beside it"
  if grep -rlq "$secret" "$dir/out" "$dir/junit.xml" "$dir/stdout" "$dir/stderr"; then
    fail "$name: the secret reached $(grep -rl "$secret" "$dir/out" "$dir/junit.xml" "$dir/stdout" "$dir/stderr" | head -3)"
  fi
  echo "$name: status $code in ${seconds}s"
done

exit $status

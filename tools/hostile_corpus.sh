#!/usr/bin/env bash
# Converts a generated corpus of hostile ROD files (tools/hostilegen.cc) and
# checks that every report is readable: well-formed XML to xmllint, which
# also refuses invalid UTF-8 and NUL bytes. Files go in batches of a hundred,
# each with its own hostile header file, under varying locales and options.
#
#   tools/hostile_corpus.sh BUILD_DIR [COUNT]    (COUNT defaults to 10000)
set -euo pipefail
build=$(cd "${1:?usage: hostile_corpus.sh BUILD_DIR [COUNT]}" && pwd)
count=${2:-10000}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/trepgen-hostile.XXXXXX")
trap 'rm -rf "$work"' EXIT

generator=$build/hostilegen
if [[ ! -x $generator || $root/tools/hostilegen.cc -nt $generator ||
      $root/tools/seeded_random.h -nt $generator ]]; then
  g++ -O2 -std=c++20 -o "$generator" "$root/tools/hostilegen.cc"
fi
"$generator" --seed 7 --count "$count" "$work"

export ZORVEXDIR=$build HOME=/home/hostile
# A sanitizer finding (sanitizer build) must not pass for status 1.
export ASAN_OPTIONS=exitcode=86 UBSAN_OPTIONS=exitcode=86:print_stacktrace=1
export TREPGEN_HOSTILE=$'\x01<&">\xe9\xc3\xa9\xef\xbf\xbf'
locales=(C.UTF-8 fr_FR.ISO-8859-1 C)
options=("" -e -v "-e -v")
batches=$(((count + 99) / 100))
cd "$work"
for ((b = 0; b < batches; b++)); do
  files=()
  for ((n = b * 100; n < (b + 1) * 100 && n < count; n++)); do files+=("hostile_$n.rod"); done
  status=0
  # shellcheck disable=SC2086 # the options are words
  LANG=${locales[b % 3]} "$build/trepgen" ${options[b % 4]} "-hheader_$b.txt" "${files[@]}" \
    >/dev/null 2>>messages.txt || status=$?
  if ((status > 1)); then
    echo "hostile corpus: trepgen ended with status $status on batch $b" >&2
    exit 1
  fi
done

reports=(*.req.xml)
bad=$(printf '%s\n' "${reports[@]}" | xargs -n 500 xmllint --huge --noout 2>&1 | grep -c 'parser error' || true)
echo "hostile corpus: $count ROD files, ${#reports[@]} reports, $bad not well-formed"
if ((${#reports[@]} < count * 9 / 10 || bad != 0)); then
  printf '%s\n' "${reports[@]}" | xargs -n 500 xmllint --huge --noout 2>&1 | head -20 >&2
  exit 1
fi

#!/usr/bin/env bash
# The converter accepts what rodgen writes: a generated run of about 1 MiB of
# every mix (5 MiB of the long one) converts with status 0 and no message,
# into a well-formed report that lists its services.
#
#   tools/rodgen_test.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

g++ -O2 -std=c++20 -o "$work/rodgen" "$root/tools/rodgen.cc"
"$work/rodgen" --seed 42 --size 1M "$work/run.rod"

# The same seed gives the same bytes.
"$work/rodgen" --seed 42 --size 1M "$work/again.rod"
cmp -s "$work/run.rod" "$work/again.rod" || fail "rodgen output differs for one seed"

for mix in mixed notes elements varied long short; do
  run=$work/$mix.rod
  # A service of the long mix alone takes about 2 MiB.
  size=1M
  [[ $mix == long ]] && size=5M
  "$work/rodgen" --seed 42 --size "$size" --mix "$mix" "$run"
  options=()
  [[ $mix == elements ]] && options=(-e)
  status=0
  ZORVEXDIR=$build "$build/trepgen" "${options[@]}" "$run" >/dev/null 2>"$work/stderr" || status=$?
  [[ $status -eq 0 ]] || fail "$mix: trepgen exited with status $status"
  [[ ! -s $work/stderr ]] || fail "$mix: trepgen wrote to stderr: $(head -3 "$work/stderr")"
  report=$work/$mix.req.xml
  [[ -s $report ]] || fail "$mix: no report written"
  xmllint --noout "$report" || fail "$mix: report is not well-formed"

  # Every NS record of the input gives one SERVICE element.
  services=$(grep -c '^NS ' "$run")
  written=$(grep -c '<SERVICE ' "$report" || true)
  [[ $services -gt 1 ]] || fail "$mix: generated file holds $services services"
  [[ $written -eq $services ]] || fail "$mix: report lists $written services, input has $services"
  grep -q '<TEST ' "$report" || fail "$mix: report lists no TEST"
  grep -q '<ATTRIBUTE ' "$report" || fail "$mix: report lists no requirement attributes"
  if [[ $mix != elements ]]; then
    grep -q '<COVERAGE_DETAILS ' "$report" || fail "$mix: report lists no coverage details"
  fi
  echo "rodgen_test: $mix ok ($services services)"
done

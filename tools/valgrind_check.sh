#!/usr/bin/env bash
# Runs conversions of the bundled example and of a few awkward inputs under
# valgrind's memcheck: no error and no leaked block is allowed.
# Usage: valgrind_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/examples/stack.rod" "$root/examples/stack_env.txt" .
printf 'XANTO ProvKit ROD: 1.2.0\nNS a\nNT t\nNS a\nNT u\nMO m\nNS b\nAS\nZZ\nFX  300 x.c\nFP6 300 4\nNT v\n' >replaced.rod
printf 'MO only\nNS\nNS x\n' >module.rod
printf 'not a rod file\n' >bad.rod
# Large enough to be read ahead and formatted in pieces on helper threads.
awk 'BEGIN {
  print "XANTO ProvKit ROD: 1.1.0"
  for (t = 0; t < 60000; t++) {
    if (t % 50 == 0) print "NS s" t
    print "NT t" t "\nCO comment " t "\nNB e\nNV v\nVA " t "\nRV CORRECT\nRQ R" t ", k=" t
    print "MN stub\nVA 1\nMC c\nMP p\nVA 2\nRV " (t % 7 ? "CORRECT" : "INCORRECT")
    print "KL File  m.c\nKL f\t(1/2)\nRT CORRECT\nVI 0"
  }
}' >large.rod

status=0
run() {  # arguments of one conversion
  # The regular-expression JIT writes code that memcheck cannot follow.
  # Status 1 only says that some file got no report; 99 is memcheck's.
  local result=0
  QT_ENABLE_REGEXP_JIT=0 ZORVEXDIR="$build" valgrind --quiet --error-exitcode=99 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect \
      "$build/trepgen" "$@" >/dev/null 2>"$work/valgrind.log" || result=$?
  if ((result != 0 && result != 1)); then
    echo "memcheck found errors for: $*" >&2
    cat "$work/valgrind.log" >&2
    status=1
  fi
}
run -e -v -hstack_env.txt -lrun.log stack.rod
run stack.rod replaced.rod module.rod bad.rod missing.rod
run -oout.xml -hstack_env.txt replaced.rod
run -e -v -olarge.xml large.rod
exit $status

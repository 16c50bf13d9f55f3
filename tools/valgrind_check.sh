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
cp "$root/fuzz/corpus/rod/every_record.rod" .
# Large enough to be read ahead and formatted in pieces on helper threads,
# with every kind of record, positions without their line number included.
awk 'BEGIN {
  print "XANTO ProvKit ROD: 1.1.0\nMO large\nVM 1\nVO 2\nVS 3\nVP 4\nSO s.c\nPT s.ptu\nCI x"
  print "DP d\nDE e\nTG g\nCP c\nOP o\nFO C\nFX  0 s.ptu\nFI s.c\nNI /s.c\nFA a\nTE t\nDI d"
  for (t = 0; t < 50000; t++) {
    if (t % 50 == 0) {
      print "FP7 0 " t "\nDB\nNS s" t "\nTS unit\nTE e\nTV v\nTC c\nTI i\nLI l\nRS OK\nTF f"
      if (t % 100 == 0) print "AS service " t
    }
    print "FP6 0" (t % 3 ? " " t : "") "\nNT t" t "\nFT f\nDT 1\nEI 2\nIC 3\nCO comment " t
    print "FP4 0 1\nNB e\nFP2 0\nNV v\nIN 0\nVA " t "\nV1 0\nV2 9\nRV CORRECT\nRQ R" t ", k=" t
    print "BD id " t " 7\nFB\nFP5 x\nEN env\nFP3 0 2\nMN stub\nVA 1\nMC c\nMP p\nVA 2"
    print "RV " (t % 7 ? "CORRECT" : "INCORRECT") (t % 11 ? "" : "\nAT test " t)
    print "KL File  m.c\nKL f\t(1/2)\nRT CORRECT\nVI 0"
  }
  print "BG\nKL File  m.c\nKL f\t(1/2)"
}' >large.rod
"$root/tools/record_kinds.sh" large.rod
"$root/tools/record_kinds.sh" every_record.rod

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
run -e -v -hstack_env.txt -oevery.xml every_record.rod
run -oevery.xml every_record.rod
run -e -v -olarge.xml large.rod
run -olarge.xml large.rod
exit $status

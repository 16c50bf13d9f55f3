#!/usr/bin/env bash
# The history under the faults CI meets, checked with SQLite's own shell
# after each (PRAGMA integrity_check, every campaign stored before still
# there, none stored that its run did not report):
#   1. kill -9 at random points of an append, many rounds;
#   2. two runs appending to one file at once, both landing, also when
#      both find no history and one of them makes it;
#   3. a full disk (a small tmpfs): status 1, a message, the pages written,
#      the history as it was;
#   4. a read-only file system: the same;
#   5. a file that is no history, and a history of a newer version: status
#      2, nothing written, the file untouched.
# Usage: history_faults_check.sh BUILD_DIR SOURCE_DIR [ROUNDS]
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
rounds=${3:-30}
html=$build/trepgen-html
work=$(mktemp -d)
mounts=()
cleanup() {
  for mount in "${mounts[@]}"; do umount "$mount" 2>/dev/null || true; done
  [[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed" >&2; exit 1; }

# Two campaigns' pages of 60,000 tests each, unlike enough that an append
# writes many runs: what the faults interrupt.
for seed in 1 2; do
  mkdir -p "$work/runs$seed"
  python3 "$source_dir/reports/large_run.py" --services 2400 --tests 60000 --seed "$seed" "$work/runs$seed/mod.rod"
  (cd "$work/runs$seed" && ZORVEXDIR=$build "$build/trepgen" -- mod.rod >/dev/null)
  "$html" -o "$work/pages$seed" -- "$work/runs$seed/mod.req.xml" >/dev/null
done

# check HISTORY WHAT: intact, and holding every campaign in $work/stored.
check() {
  local history=$1 what=$2 integrity
  integrity=$(sqlite3 "$history" 'PRAGMA integrity_check' 2>&1) || true
  [[ $integrity == ok ]] || { fail "$what: integrity_check says: $integrity"; return; }
  sqlite3 "$history" 'SELECT name FROM campaign ORDER BY id' >"$work/names" 2>&1 ||
    { fail "$what: the campaigns cannot be read: $(cat "$work/names")"; return; }
  local missing
  missing=$(comm -23 <(sort "$work/stored") <(sort "$work/names") | head -3)
  [[ -z $missing ]] || fail "$what: campaigns stored before are gone: $missing"
}
append() {  # HISTORY NAME SEED [OUTPUT]
  "$html" -o "${4:-$work/merged}" --merge "$work/pages$3" --history "$1" --campaign "$2"
}

# 1. kill -9 at random points of an append.
: >"$work/stored"
history=$work/killed.db
append "$history" k0 1 >/dev/null 2>&1 || fail "the first append failed"
echo k0 >>"$work/stored"
start=$(date +%s%N)
append "$history" k1 2 >/dev/null 2>&1 || fail "the second append failed"
echo k1 >>"$work/stored"
duration_ms=$((($(date +%s%N) - start) / 1000000))
# The same run without the history: the kills aim past it, at the append.
start=$(date +%s%N)
"$html" -o "$work/plain" --merge "$work/pages2" >/dev/null 2>&1
plain_ms=$((($(date +%s%N) - start) / 1000000))
earliest=$((plain_ms * 8 / 10))
echo "a run of 60,000 tests: ${duration_ms} ms with its append, ${plain_ms} ms without"
killed=0 finished=0
for round in $(seq 2 "$rounds"); do
  name=k$round
  # The program itself in the background, so that the kill reaches it.
  "$html" -o "$work/merged" --merge "$work/pages$((round % 2 + 1))" --history "$history" --campaign "$name" \
    >"$work/out" 2>&1 &
  pid=$!
  delay=$((earliest + RANDOM % (duration_ms - earliest + 200)))
  sleep "$(awk -v ms="$delay" 'BEGIN { printf "%.3f", ms / 1000 }')"
  kill -9 "$pid" 2>/dev/null || true
  code=0
  wait "$pid" || code=$?
  if [[ $code -eq 137 ]]; then
    killed=$((killed + 1))
  elif [[ $code -eq 0 ]]; then
    finished=$((finished + 1))
    echo "$name" >>"$work/stored"
  else
    fail "round $round: status $code: $(head -3 "$work/out")"
  fi
  check "$history" "after round $round (status $code, killed after $delay ms)"
  # A campaign no run reported is stored whole or not at all.
  if [[ $code -ne 0 ]] && grep -qx "$name" "$work/names"; then
    tests=$(sqlite3 "$history" "SELECT tests FROM campaign WHERE name = '$name'")
    [[ $tests -eq 60000 ]] || fail "round $round: a killed run's campaign is stored with $tests tests"
    echo "$name" >>"$work/stored"
  fi
done
echo "kill -9: $killed runs killed, $finished finished, $(wc -l <"$work/names") campaigns stored"
((killed > 0)) || fail "no run was killed during its append: the rounds checked nothing"
# The history still takes a campaign after all that.
append "$history" after 1 >/dev/null 2>&1 || fail "no append after the kills"
echo after >>"$work/stored"
check "$history" "after the kills"

# 2. Two runs at once, three times: both land.
# both_at_once HISTORY NAME_A NAME_B WHAT: the two campaigns appended by two
# runs started together; false after saying why when either failed.
both_at_once() {
  "$html" -o "$work/out_a" --merge "$work/pages1" --history "$1" --campaign "$2" >"$work/a.txt" 2>&1 &
  local first=$! second code_a=0 code_b=0
  "$html" -o "$work/out_b" --merge "$work/pages2" --history "$1" --campaign "$3" >"$work/b.txt" 2>&1 &
  second=$!
  wait "$first" || code_a=$?
  wait "$second" || code_b=$?
  [[ $code_a -eq 0 && $code_b -eq 0 ]] && return
  fail "$4: statuses $code_a and $code_b: $(cat "$work/a.txt" "$work/b.txt" | head -4)"
  return 1
}
: >"$work/stored"
history=$work/concurrent.db
for round in 1 2 3; do
  both_at_once "$history" "a$round" "b$round" "concurrent round $round" || true
  printf 'a%s\nb%s\n' "$round" "$round" >>"$work/stored"
  check "$history" "after concurrent round $round"
done
[[ $(sqlite3 "$history" 'SELECT count(*) FROM campaign') -eq 6 ]] || fail "the concurrent appends did not all land"
# Two runs that both find no history: one makes it, both land.
for round in 1 2 3 4 5; do
  both_at_once "$work/new$round.db" a b "new history $round" || continue
  [[ $(sqlite3 "$work/new$round.db" 'SELECT count(*) FROM campaign') -eq 2 ]] ||
    fail "new history $round: not both campaigns"
done

# mount_tmpfs DIR SIZE / mount_read_only DIR: as root, or in a namespace.
mount_tmpfs() { mount -t tmpfs -o "size=$2" tmpfs "$1" && mounts+=("$1"); }
mount_read_only() { mount --bind "$1" "$1" && mounts+=("$1") && mount -o remount,bind,ro "$1"; }

# 3. A full disk: a tmpfs with room for the history and little more.
: >"$work/stored"
mkdir -p "$work/full"
seed_history=$work/seed.db
append "$seed_history" s1 1 >/dev/null 2>&1
echo s1 >>"$work/stored"
size_kib=$(($(stat -c %s "$seed_history") / 1024 + 64))
if mount_tmpfs "$work/full" "${size_kib}k"; then
  cp "$seed_history" "$work/full/history.db"
  cp "$work/full/history.db" "$work/full_before.db"
  code=0
  append "$work/full/history.db" s2 2 "$work/full_pages" >"$work/full.txt" 2>&1 || code=$?
  [[ $code -eq 1 ]] || fail "a full disk: status $code, expected 1: $(cat "$work/full.txt")"
  grep -q 'history' "$work/full.txt" || fail "a full disk: no message on the history: $(cat "$work/full.txt")"
  [[ -s "$work/full_pages/index.html" ]] || fail "a full disk: the pages were not written"
  check "$work/full/history.db" "a full disk"
  grep -qx s2 "$work/names" && fail "a full disk: the campaign is stored though its run failed"
  echo "full disk: $(head -1 "$work/full.txt")"
else
  fail "no tmpfs could be mounted for the full disk"
fi

# 4. A read-only file system.
mkdir -p "$work/ro"
cp "$seed_history" "$work/ro/history.db"
if mount_read_only "$work/ro"; then
  code=0
  append "$work/ro/history.db" r2 2 "$work/ro_pages" >"$work/ro.txt" 2>&1 || code=$?
  [[ $code -eq 1 ]] || fail "a read-only history: status $code, expected 1"
  grep -q 'cannot be written' "$work/ro.txt" || fail "a read-only history: $(cat "$work/ro.txt")"
  [[ -s "$work/ro_pages/index.html" ]] || fail "a read-only history: the pages were not written"
  cmp -s "$seed_history" "$work/ro/history.db" || fail "a read-only history was changed"
else
  fail "no read-only mount could be made"
fi

# 5. Files that are no history of this version: refused, untouched,
# nothing written.
printf 'campaign,tests\nnightly,3\n' >"$work/notes.db"
cp "$seed_history" "$work/newer.db"
sqlite3 "$work/newer.db" 'PRAGMA user_version = 2'
for file in notes newer; do
  cp "$work/$file.db" "$work/$file.before"
  code=0
  append "$work/$file.db" x 1 "$work/refused_$file" >"$work/$file.txt" 2>&1 || code=$?
  [[ $code -eq 2 ]] || fail "$file: status $code, expected 2: $(cat "$work/$file.txt")"
  cmp -s "$work/$file.db" "$work/$file.before" || fail "$file: the file was changed"
  [[ ! -e "$work/refused_$file" ]] || fail "$file: something was written"
done
grep -q 'newer trepgen-html (version 2)' "$work/newer.txt" || fail "newer: $(cat "$work/newer.txt")"
exit $status

#!/usr/bin/env bash
# The README's fan-out campaign, run as written: the commands of its
# "Requirement coverage in CI" block, taken from the README itself, over
# three generated runs in two parts, against a requirement list and the
# pages of an earlier campaign made the same way (in which one part ran
# other tests), as a CI pipeline would run them. The merged index compares
# the two campaigns part for part, the gate fails on the requirement no test
# covers, and the merged pages are a valid baseline for the next campaign.
# Usage: readme_fanout_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap '[[ -n "${KEEP_WORK:-}" ]] && echo "kept $work" >&2 || rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

block=$(awk '/^## Requirement coverage in CI/ { inside = 1 }
             inside && /^```sh/ { code = 1; next }
             code && /^```/ { exit }
             code { print }' "$source_dir/README.md")
[[ $block == *"--merge pages/part1 pages/part2"* && $block == *"--baseline last-campaign/pages"* ]] ||
  { echo "the README's fan-out block is not there: $block" >&2; exit 1; }

# campaign DIR SEED: three runs in two parts; SEED changes the second part.
campaign() {
  mkdir -p "$1/part1" "$1/part2"
  python3 "$source_dir/reports/large_run.py" --services 6 --tests 90 --seed 1 "$1/part1/alpha.rod"
  python3 "$source_dir/reports/large_run.py" --services 4 --tests 60 --seed 2 "$1/part1/beta.rod"
  python3 "$source_dir/reports/large_run.py" --services 5 --tests 70 --seed "$2" "$1/part2/gamma.rod"
}
campaign "$work/earlier" 3
campaign "$work/now" 4
export PATH="$build:$PATH" ZORVEXDIR=$build

# The list: every requirement the runs name, and one no test covers.
for campaign in earlier now; do
  {
    echo "id,title"
    cat "$work"/$campaign/part*/*.rod | sed -n 's/^RQ \(SRS_[A-Z_]*[0-9]*\).*/\1/p' | sort -u |
      sed 's/$/,Named by a run/'
    echo "SRS_NEVER_TESTED,Covered by no test"
  } >"$work/$campaign/reqs.csv"
done

# The earlier campaign: the same commands, without a campaign before it.
(cd "$work/earlier" && bash -c "${block//--baseline last-campaign\/pages/}" >run.log 2>&1)
[[ -s $work/earlier/pages/index.html ]] || fail "the earlier campaign: $(tail -3 "$work/earlier/run.log")"
mkdir -p "$work/now/last-campaign"
cp -r "$work/earlier/pages" "$work/now/last-campaign/pages"

# This campaign, the block as the README gives it (its last line prints
# the status).
(cd "$work/now" && bash -c "$block" >run.log 2>&1)
[[ $(tail -n 1 "$work/now/run.log") == 3 ]] ||
  fail "the gate printed $(tail -n 1 "$work/now/run.log"), expected 3 (a listed requirement is missing)"
grep -q 'requirement missing: SRS_NEVER_TESTED' "$work/now/run.log" || fail "the gate does not name the missing requirement"
pages=$work/now/pages
[[ -s $pages/index.html && -s $pages/requirements.csv && -s $pages/changes.csv && -s $pages/history.csv ]] ||
  fail "missing files: $(ls "$pages")"
[[ $(sqlite3 "$work/now/history.db" 'SELECT count(*) FROM campaign') -eq 1 ]] || fail "the campaign is not in the history"
grep -q '^missing,\|,missing,' "$pages/requirements.csv" || fail "requirements.csv names no missing requirement"
# The second part ran other tests: its changes are seen, the first part's are none.
grep -Eq '^(added|removed|newly-failing|fixed),campaign,' "$pages/changes.csv" || fail "no change seen in part2"
grep -Eq '^[a-z-]+,(alpha|beta),' "$pages/changes.csv" && fail "changes seen in part1, which ran the same tests"
python3 "$source_dir/reports/outputs_valid.py" "$pages" >"$work/valid.log" || fail "$(head -5 "$work/valid.log")"

# The merged pages are the next campaign's baseline.
set +e
(cd "$work/now" && trepgen-html -o next --merge pages/part1 pages/part2 --baseline pages >next.log 2>&1)
code=$?
set -e
[[ $code -eq 0 ]] || fail "the merged pages as a baseline: status $code: $(head -3 "$work/now/next.log")"
[[ $(wc -l <"$work/now/next/changes.csv") -eq 1 ]] || fail "the same campaign compared with itself shows changes"
exit $status

#!/usr/bin/env bash
# trepgen-html against the conversion that made its report, whole processes
# side by side, and the merge of a campaign's summaries.
#
#   tools/bench_pages.sh BUILD_DIR [MIX...]
#
# For each mix (any mix rodgen knows, or the generator RODGEN names; mixed,
# notes, elements, varied, long and short by default)
# at 10 MiB and 100 MiB of ROD input (bench-data/, made once, the names of
# `make bench`): the conversion and `trepgen-html -o DIR --junit FILE` on its
# report run in turn, RUNS pairs (3 by default), and the medians are
# compared. Then BIG_MIX (short by default: many short tests, the most work
# per byte for the pages) at 1 GiB, RUNS_1G pairs (1 by default). Targets,
# each with a PASS or FAIL line:
#   - at 100 MiB the page step takes at most 2 times the wall time of the
#     conversion (at 10 MiB the ratio is shown only);
#   - its peak RSS stays under 100 MiB, and grows by less than 10 MiB from
#     the 10 MiB run's report to the 100 MiB run's;
#   - at 1 GiB its peak RSS is within 10 % of the peak at 100 MiB and under
#     64 MiB, and its time at most 10.5 times the time at 100 MiB;
#   - `--merge` over 1,000 summaries of 1 MiB runs (about a campaign of
#     1 GiB of ROD input; bench-data/campaign-1000-MIX/, made once) takes
#     under 10 s and 200 MiB. The mix is CAMPAIGN_MIX, notes by default: the
#     most tests per byte;
#   - the same merge with --requirements (20,000 listed requirements) and
#     --baseline (the campaign with one test in seven changed) takes under
#     20 s and 300 MiB.
# The sizes of the largest page and of the page directory are printed too.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD_DIR [MIX...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
mixes=("$@")
((${#mixes[@]})) || mixes=(mixed notes elements varied long short)
big_mix=${BIG_MIX:-short}
big_runs=${RUNS_1G:-1}
runs=${RUNS:-3}
trepgen=$build/trepgen
html=$build/trepgen-html
# RODGEN: another generator (one that knows a mix this one does not).
rodgen=${RODGEN:-$build/rodgen}
data=$root/bench-data
export ZORVEXDIR=$build

for program in "$trepgen" "$html"; do [[ -x $program ]] || { echo "bench-pages: $program not built" >&2; exit 1; }; done
[[ -x /usr/bin/time ]] || { echo "bench-pages: /usr/bin/time missing (package time)" >&2; exit 1; }
if [[ -z ${RODGEN:-} ]] && [[ ! -x $rodgen || $root/tools/rodgen.cc -nt $rodgen || $root/tools/seeded_random.h -nt $rodgen ]]; then
  g++ -O2 -std=c++20 -o "$rodgen" "$root/tools/rodgen.cc"
fi
mkdir -p "$data"
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-pages.XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { echo "${EPOCHREALTIME/[.,]/}"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
seconds() { awk -v t="$1" 'BEGIN { printf "%.2f", t / 1e6 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# The names `make bench` gives its inputs.
rod_file() {
  case $1 in
    mixed) echo "$data/rod-$2.rod" ;;
    *) echo "$data/$1-$2.rod" ;;
  esac
}
options_of() { if [[ $1 == elements ]]; then printf '%s\n' -e; else echo; fi; }

# timed NAME COMMAND...: runs it once; appends "wall_us peak_kib" to $work/NAME.
timed() {
  local name=$1 start end
  shift
  start=$(now)
  /usr/bin/time -f '%M' -o "$work/time" "$@" >/dev/null 2>"$work/$name.err" ||
    { echo "bench-pages: $name failed: $(head -3 "$work/$name.err")" >&2; }
  end=$(now)
  echo "$((end - start)) $(tail -1 "$work/time")" >>"$work/$name"
}

verdicts=()
# sizes MIX: the sizes measured of MIX; the big mix at 1 GiB too.
sizes() { if [[ $1 == "$big_mix" ]]; then echo 10m 100m 1g; else echo 10m 100m; fi; }
for mix in "${mixes[@]}" $([[ " ${mixes[*]} " == *" $big_mix "* ]] || echo "$big_mix"); do
  declare -A peak_of=() pages_of=()
  failures=()
  for size in $(sizes "$mix"); do
    file=$(rod_file "$mix" "$size")
    if [[ ! -s $file ]]; then
      echo "bench-pages: generating $(basename "$file")" >&2
      "$rodgen" --seed 1 --size "${size^^}" --mix "$mix" "$file.part"
      mv "$file.part" "$file"
    fi
    read -r -a options < <(options_of "$mix") || true
    report=$work/run.req.xml
    rm -f "$work/conversion" "$work/pages"
    cat "$file" >/dev/null
    pairs=$runs
    [[ $size == 1g ]] && pairs=$big_runs
    for ((i = 0; i < pairs; i++)); do
      timed conversion "$trepgen" "${options[@]}" "-o$report" "$file"
      rm -rf "$work/html" "$work/junit.xml"
      timed pages "$html" -o "$work/html" --junit "$work/junit.xml" "$report"
    done
    conversion=$(cut -d' ' -f1 "$work/conversion" | median)
    pages=$(cut -d' ' -f1 "$work/pages" | median)
    peak=$(cut -d' ' -f2 "$work/pages" | sort -n | tail -1)
    peak_of[$size]=$peak
    pages_of[$size]=$pages
    largest=$(find "$work/html" -name '*.html' -printf '%s\n' | sort -n | tail -1)
    count=$(find "$work/html" -name '*.html' | wc -l)
    ratio=$(awk -v p="$pages" -v c="$conversion" 'BEGIN { printf "%.2f", p / c }')
    printf '%-9s %5s: report %6.1f MiB; conversion %s s; pages+JUnit %s s (%s x), peak %s MiB; %d pages, largest %.2f MiB, JUnit %.1f MiB\n' \
      "$mix" "$size" "$(awk -v b="$(stat -c %s "$report")" 'BEGIN { print b / 1048576 }')" "$(seconds "$conversion")" \
      "$(seconds "$pages")" "$ratio" "$(mib "$peak")" "$count" "$(awk -v b="$largest" 'BEGIN { print b / 1048576 }')" \
      "$(awk -v b="$(stat -c %s "$work/junit.xml")" 'BEGIN { print b / 1048576 }')"
    if [[ $size == 100m ]]; then
      awk -v r="$ratio" 'BEGIN { exit !(r <= 2) }' || failures+=("$size: $ratio times the conversion")
    fi
    ((peak < 102400)) || failures+=("$size: peak $(mib "$peak") MiB")
    ((largest <= 4194304)) || failures+=("$size: a page of $largest bytes")
    # The 1 GiB report is large; it goes as soon as it is measured.
    [[ $size == 1g ]] && rm -rf "$report" "$work/html" "$work/junit.xml"
  done
  growth=$((peak_of[100m] - peak_of[10m]))
  echo "$mix: peak grows by $(mib "$growth") MiB from 10 to 100 MiB of input"
  ((growth < 10240)) || failures+=("peak grows by $(mib "$growth") MiB")
  if [[ -n ${peak_of[1g]:-} ]]; then
    cost=$(awk -v a="${pages_of[1g]}" -v b="${pages_of[100m]}" 'BEGIN { printf "%.2f", a / b }')
    echo "$mix: 1 GiB takes $cost times the time of 100 MiB; peak $(mib "${peak_of[1g]}") MiB against $(mib "${peak_of[100m]}") MiB"
    awk -v c="$cost" 'BEGIN { exit !(c <= 10.5) }' || failures+=("1 GiB takes $cost times 100 MiB")
    ((peak_of[1g] * 10 <= peak_of[100m] * 11)) ||
      failures+=("peak at 1 GiB $(mib "${peak_of[1g]}") MiB, more than 10 % over $(mib "${peak_of[100m]}") MiB")
    ((peak_of[1g] < 65536)) || failures+=("peak at 1 GiB $(mib "${peak_of[1g]}") MiB")
  fi
  if ((${#failures[@]})); then
    verdicts+=("FAIL $mix: $(IFS=';'; echo "${failures[*]}")")
  else
    verdicts+=("PASS $mix")
  fi
  unset peak_of pages_of
done

# The campaign: 1,000 runs of 1 MiB, rendered once into bench-data.
mix=${CAMPAIGN_MIX:-notes}
campaign=$data/campaign-1000-$mix
if [[ ! -s $campaign/pages/index.html ]]; then
  echo "bench-pages: making the campaign of 1,000 runs of 1 MiB ($mix)" >&2
  rm -rf "$campaign"
  mkdir -p "$campaign/rod" "$campaign/pages"
  for ((seed = 1; seed <= 1000; seed++)); do
    "$rodgen" --seed "$seed" --size 1M --mix "$mix" "$campaign/rod/run$seed.rod"
  done
  read -r -a options < <(options_of "$mix") || true
  (cd "$campaign/rod" && "$trepgen" "${options[@]}" *.rod >/dev/null 2>&1) || true
  "$html" -o "$campaign/pages" -- "$campaign"/rod/*.req.xml
  rm -f "$campaign"/rod/*.rod
fi
rm -f "$work/merge"
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/merged"
  timed merge "$html" -o "$work/merged" --merge "$campaign/pages"
done
merge=$(cut -d' ' -f1 "$work/merge" | median)
peak=$(cut -d' ' -f2 "$work/merge" | sort -n | tail -1)
tests=$(grep -o 'Tests</dt><dd>[0-9]*' "$work/merged/index.html" | grep -o '[0-9]*$')
echo "merge of 1,000 summaries ($mix, $tests tests): $(seconds "$merge") s, peak $(mib "$peak") MiB"
if ((merge < 10000000 && peak < 204800)); then verdicts+=("PASS merge"); else verdicts+=("FAIL merge"); fi

# The same merge against a list of 20,000 requirements (those the campaign
# names and others no test covers) and a baseline: the campaign's summaries
# with one test in seven of another status, so that every report has
# changes to find.
list=$campaign/requirements-20000.csv
baseline=$campaign/baseline
if [[ ! -s $list || ! -d $baseline ]]; then
  rm -rf "$baseline"
  mkdir -p "$baseline"
  for summary in "$campaign"/pages/*.summary.json; do
    awk '/^  \[".*","(OK|KO)"\],?$/ && ++n % 7 == 0 {
           if (sub(/"OK"\]/, "\"KO\"]")) {} else sub(/"KO"\]/, "\"OK\"]") }
         { print }' "$summary" >"$baseline/$(basename "$summary")"
  done
  { echo "id,title"
    tail -n +2 "$work/merged/requirements.csv" | cut -d, -f1
    for ((n = 1; n <= 20000; n++)); do echo "LISTED_REQ_$n"; done
  } | awk -F, 'NR == 1 { print; next } !seen[$1]++ && count++ < 20000 { print $1 ",requirement " $1 }' >"$list"
fi
rm -f "$work/coverage"
for ((i = 0; i < runs; i++)); do
  rm -rf "$work/merged"
  timed coverage "$html" -o "$work/merged" --merge "$campaign/pages" --requirements "$list" --baseline "$baseline"
done
coverage=$(cut -d' ' -f1 "$work/coverage" | median)
peak=$(cut -d' ' -f2 "$work/coverage" | sort -n | tail -1)
changes=$(($(wc -l <"$work/merged/changes.csv") - 1))
echo "merge with $(($(wc -l <"$list") - 1)) listed requirements and a baseline ($changes changes):" \
     "$(seconds "$coverage") s, peak $(mib "$peak") MiB"
if ((coverage < 20000000 && peak < 307200)); then
  verdicts+=("PASS merge with requirements and baseline")
else
  verdicts+=("FAIL merge with requirements and baseline")
fi
printf '%s\n' "${verdicts[@]}"

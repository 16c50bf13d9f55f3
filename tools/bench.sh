#!/usr/bin/env bash
# Conversion speed and memory on generated ROD files, against `wc -l` on the
# same file as the floor that no line reader can beat.
#
#   tools/bench.sh BUILD_DIR [MIX...]
#
# Builds tools/rodgen into BUILD_DIR when needed, generates the inputs once
# into bench-data/ (kept between runs; delete a file to regenerate it), and
# measures five kinds of run (rodgen's mixes: `mixed`, `notes` of many short
# tests and notes, `elements` of long tests converted with -e, `varied` with
# every kind of record and texts that seldom repeat, `long` of few services
# of hundreds of long tests), each at 10 MiB,
# 100 MiB and 1 GiB: the median input throughput, the peak resident memory,
# the throughput of `wc -l` and how many times slower the converter is, and
# how much more 1 GiB costs than 100 MiB. Each mix ends with one PASS or FAIL
# line against the targets:
#   - at least 250 MiB/s at 100 MiB;
#   - a peak of at most 2 times the input plus 30 MB, at every size;
#   - 1 GiB in at most 10.5 times the time of 100 MiB.
# Then it shows how the cost grows with the number of services and with the
# length of one line: ten times the input should take about ten times as long.
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD_DIR [MIX...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
# Only the mixes named, and then without the growth checks; all by default.
mixes=(mixed notes elements varied long)
if [[ $# -gt 0 ]]; then
  for mix in "$@"; do
    [[ " ${mixes[*]} " == *" $mix "* ]] || { echo "bench: unknown mix $mix (${mixes[*]})" >&2; exit 2; }
  done
  mixes=("$@")
  only_mixes=1
fi
trepgen=$build/trepgen
rodgen=$build/rodgen
data=$root/bench-data
export ZORVEXDIR=$build

[[ -x $trepgen ]] || { echo "bench: $trepgen not built" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "bench: /usr/bin/time missing (package time)" >&2; exit 1; }

if [[ ! -x $rodgen || $root/tools/rodgen.cc -nt $rodgen || $root/tools/seeded_random.h -nt $rodgen ]]; then
  g++ -O2 -std=c++20 -o "$rodgen" "$root/tools/rodgen.cc"
fi

mkdir -p "$data"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# generate NAME RODGEN-OPTIONS...: bench-data/NAME, made once.
generate() {
  local file=$data/$1
  shift
  if [[ ! -s $file ]]; then
    echo "bench: generating $(basename "$file")" >&2
    "$rodgen" --seed 1 "$@" "$file.part"
    mv "$file.part" "$file"
  fi
}

now() { echo "${EPOCHREALTIME/[.,]/}"; }  # microseconds

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# convert FILE RUNS [OPTION...]: prints the median wall time in microseconds,
# the largest peak RSS in KiB and the median processor time (user and system)
# in microseconds, which a machine busy with other work changes less than the
# wall time. The report is written into the temporary folder.
convert() {
  local file=$1 runs=$2 start end i
  shift 2
  local times=() cpus=() rss=0 peak user system
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    if ! /usr/bin/time -f '%M %U %S' -o "$work/rss" "$trepgen" "$@" "-o$work/out.req.xml" "$file" \
      >/dev/null 2>"$work/stderr"; then
      echo "bench: conversion of $(basename "$file") failed" >&2
    fi
    end=$(now)
    if [[ -s $work/stderr ]]; then
      echo "bench: conversion of $(basename "$file") wrote to stderr:" >&2
      head -3 "$work/stderr" >&2
    fi
    times+=($((end - start)))
    read -r peak user system < <(tail -1 "$work/rss")
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%d", (u + s) * 1e6 }')")
    if ((peak > rss)); then rss=$peak; fi
    rm -f "$work/out.req.xml"
  done
  echo "$(printf '%s\n' "${times[@]}" | median) $rss $(printf '%s\n' "${cpus[@]}" | median)"
}

# floor FILE RUNS: median wall time of `wc -l` in microseconds.
floor() {
  local file=$1 runs=$2 start end i times=()
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    wc -l "$file" >/dev/null
    end=$(now)
    times+=($((end - start)))
  done
  printf '%s\n' "${times[@]}" | median
}

warm() { cat "$1" >/dev/null; }

generate services-20k.rod --services 20000
generate services-200k.rod --services 200000
generate line-5m.rod --long-line 5M
generate line-50m.rod --long-line 50M

# mix_files MIX: the bench-data names of the three sizes of one mix.
mix_files() {
  case $1 in
    mixed) echo rod-10m.rod rod-100m.rod rod-1g.rod ;;
    *) echo "$1-10m.rod $1-100m.rod $1-1g.rod" ;;
  esac
}
mix_options() {
  case $1 in
    elements) echo -e ;;
    *) ;;
  esac
}

for mix in "${mixes[@]}"; do
  read -r f10 f100 f1g < <(mix_files "$mix")
  generate "$f10" --size 10M --mix "$mix"
  generate "$f100" --size 100M --mix "$mix"
  generate "$f1g" --size 1G --mix "$mix"
done

verdicts=()
for mix in "${mixes[@]}"; do
  read -r f10 f100 f1g < <(mix_files "$mix")
  read -r -a options < <(mix_options "$mix") || true
  echo
  echo "mix $mix ${options[*]:+(converted with ${options[*]})}"
  printf '%-8s %9s %9s %9s %9s %10s %10s %7s\n' size lines MiB/s cpu_MiB/s peak_MiB limit_MiB \
    wc_MiB/s ratio
  failures=()
  declare -A usec_of=() cpu_of=()
  for entry in "$f10:5" "$f100:5" "$f1g:3"; do
    name=${entry%%:*}
    runs=${entry##*:}
    file=$data/$name
    bytes=$(stat -c %s "$file")
    lines=$(wc -l <"$file")
    warm "$file"
    read -r usec rss cpu_usec < <(convert "$file" "$runs" "${options[@]}")
    usec_of[$name]=$usec
    cpu_of[$name]=$cpu_usec
    wc_usec=$(floor "$file" "$runs")
    line=$(awk -v b="$bytes" -v n="$lines" -v t="$usec" -v m="$rss" -v w="$wc_usec" -v c="$cpu_usec" 'BEGIN {
      mib = b / 1048576
      if (t < 1) t = 1
      if (w < 1) w = 1
      if (c < 1) c = 1
      limit = 2 * mib + 30e6 / 1048576
      printf "%-8s %9d %9.1f %9.1f %9.1f %10.1f %10.1f %7.1f", sprintf("%.0fMiB", mib), n,
             mib / (t / 1e6), mib / (c / 1e6), m / 1024, limit, mib / (w / 1e6), t / w
      if (m / 1024 > limit) printf " peak over the limit"
      printf "\n"
    }')
    echo "$line"
    [[ $line == *"over the limit"* ]] && failures+=("peak at $name")
    if [[ $name == "$f100" ]]; then
      speed=$(awk -v b="$bytes" -v t="$usec" 'BEGIN { if (t < 1) t = 1; printf "%.1f", b / 1048576 / (t / 1e6) }')
      awk -v s="$speed" 'BEGIN { exit !(s < 250) }' && failures+=("$speed MiB/s at 100 MiB, under 250")
    fi
  done
  growth=$(awk -v s="${usec_of[$f100]}" -v g="${usec_of[$f1g]}" 'BEGIN { if (s < 1) s = 1; printf "%.2f", g / s }')
  cpu_growth=$(awk -v s="${cpu_of[$f100]}" -v g="${cpu_of[$f1g]}" 'BEGIN { if (s < 1) s = 1; printf "%.2f", g / s }')
  echo "growth 100MiB -> 1GiB: $growth times the time, $cpu_growth times the processor time" \
    "(10 = linear, target at most 10.5)"
  awk -v g="$growth" 'BEGIN { exit !(g > 10.5) }' && failures+=("1 GiB costs $growth times 100 MiB")
  if ((${#failures[@]})); then
    verdicts+=("FAIL $mix: $(IFS=';'; echo "${failures[*]}")")
  else
    verdicts+=("PASS $mix")
  fi
  echo "${verdicts[-1]}"
  unset usec_of cpu_of
done

# Growth: the same conversion on ten times the input.
growth() {
  local label=$1 small=$data/$2 large=$data/$3 small_usec large_usec rss
  warm "$small"
  warm "$large"
  read -r small_usec rss _ < <(convert "$small" 5)
  read -r large_usec rss _ < <(convert "$large" 3)
  awk -v l="$label" -v s="$small_usec" -v g="$large_usec" 'BEGIN {
    if (s < 1) s = 1
    printf "%-22s small %8.3f s  large %8.3f s  ratio %5.1f (10 = linear)\n", l, s / 1e6, g / 1e6, g / s
  }'
}
if [[ -z ${only_mixes:-} ]]; then
  echo
  growth "services 20k -> 200k" services-20k.rod services-200k.rod
  growth "one line 5MiB -> 50MiB" line-5m.rod line-50m.rod
fi

echo
printf '%s\n' "${verdicts[@]}"

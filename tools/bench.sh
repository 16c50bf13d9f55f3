#!/usr/bin/env bash
# Conversion speed and memory on generated ROD files, against `wc -l` on the
# same file as the floor that no line reader can beat.
#
#   tools/bench.sh BUILD_DIR
#
# Builds tools/rodgen into BUILD_DIR when needed, generates the inputs once
# into bench-data/ (kept between runs; delete a file to regenerate it), and
# prints for each size the median input throughput, the peak resident memory,
# the throughput of `wc -l` and how many times slower the converter is. Then
# it shows how the cost grows with the number of services and with the length
# of one line: ten times the input should take about ten times as long.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
trepgen=$build/trepgen
rodgen=$build/rodgen
data=$root/bench-data
export ZORVEXDIR=$build

[[ -x $trepgen ]] || { echo "bench: $trepgen not built" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "bench: /usr/bin/time missing (package time)" >&2; exit 1; }

if [[ ! -x $rodgen || $root/tools/rodgen.cc -nt $rodgen ]]; then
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

# convert FILE RUNS: prints the median wall time in microseconds and the
# largest peak RSS in KiB. The report is written into the temporary folder.
convert() {
  local file=$1 runs=$2 start end i
  local times=() rss=0 peak
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    if ! /usr/bin/time -f '%M' -o "$work/rss" "$trepgen" "-o$work/out.req.xml" "$file" \
      >/dev/null 2>"$work/stderr"; then
      echo "bench: conversion of $(basename "$file") failed" >&2
    fi
    end=$(now)
    if [[ -s $work/stderr ]]; then
      echo "bench: conversion of $(basename "$file") wrote to stderr:" >&2
      head -3 "$work/stderr" >&2
    fi
    times+=($((end - start)))
    peak=$(tail -1 "$work/rss")
    if ((peak > rss)); then rss=$peak; fi
    rm -f "$work/out.req.xml"
  done
  echo "$(printf '%s\n' "${times[@]}" | median) $rss"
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

generate rod-10m.rod --size 10M
generate rod-100m.rod --size 100M
generate rod-1g.rod --size 1G
generate services-20k.rod --services 20000
generate services-200k.rod --services 200000
generate line-5m.rod --long-line 5M
generate line-50m.rod --long-line 50M

# The peak is to stay under three times the input plus 50 MiB (limit_MiB).
printf '%-10s %12s %12s %12s %12s %8s\n' size MiB/s peak_MiB limit_MiB wc_MiB/s ratio
for entry in rod-10m.rod:5 rod-100m.rod:5 rod-1g.rod:3; do
  name=${entry%%:*}
  runs=${entry##*:}
  file=$data/$name
  bytes=$(stat -c %s "$file")
  warm "$file"
  read -r usec rss < <(convert "$file" "$runs")
  wc_usec=$(floor "$file" "$runs")
  awk -v b="$bytes" -v t="$usec" -v m="$rss" -v w="$wc_usec" 'BEGIN {
    mib = b / 1048576
    if (t < 1) t = 1
    if (w < 1) w = 1
    printf "%-10s %12.1f %12.1f %12.1f %12.1f %8.1f\n", sprintf("%.0fMiB", mib), mib / (t / 1e6),
           m / 1024, 3 * mib + 50, mib / (w / 1e6), t / w
  }'
done

# Growth: the same conversion on ten times the input.
growth() {
  local label=$1 small=$data/$2 large=$data/$3 small_usec large_usec rss
  warm "$small"
  warm "$large"
  read -r small_usec rss < <(convert "$small" 5)
  read -r large_usec rss < <(convert "$large" 3)
  awk -v l="$label" -v s="$small_usec" -v g="$large_usec" 'BEGIN {
    if (s < 1) s = 1
    printf "%-22s small %8.3f s  large %8.3f s  ratio %5.1f (10 = linear)\n", l, s / 1e6, g / 1e6, g / s
  }'
}
growth "size 100MiB -> 1GiB" rod-100m.rod rod-1g.rod
growth "services 20k -> 200k" services-20k.rod services-200k.rod
growth "one line 5MiB -> 50MiB" line-5m.rod line-50m.rod

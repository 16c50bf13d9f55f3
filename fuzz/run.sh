#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz and runs each for SECONDS on a
# scratch copy of its seeds with its format's dictionary, two at a time.
# Fails on the first crash, leak, sanitizer report, broken property or
# timeout; the input that caused it is kept under build-fuzz/artifacts/.
#   fuzz/run.sh SECONDS
set -euo pipefail

seconds=${1:?usage: fuzz/run.sh SECONDS}
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "run.sh: SECONDS must be a number" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# -O1 with line tables only, a unity build: what libFuzzer suggests, and
# quicker to build than -O2 with full debug information one source at a
# time, which the short runs of `make check` feel.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root/fuzz" -B "$build" "${generator[@]}" \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_UNITY_BUILD=ON >/dev/null
fi
# Quiet when it builds; the compiler's or linker's words when it does not.
if ! cmake --build "$build" --parallel 2 >"$build/build.log" 2>&1; then
  grep -E -B2 -A6 'error|undefined reference' "$build/build.log" | head -n 60 >&2 || tail -n 60 "$build/build.log" >&2
  echo "fuzz: the targets do not build; the whole log is $build/build.log" >&2
  exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/trepgen-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"

# Target, the seed directory it starts from and its dictionary.
targets=(
  rod_read_fuzzer:rod:rod
  report_fuzzer:report:rod
  report_pass_fuzzer:report_pass:report
  csv_records_fuzzer:csv_records:csv
  reqif_reader_fuzzer:reqif_reader:reqif
  summary_reader_fuzzer:summary_reader:summary
)
# One target: its own scratch copy of the seeds; its log shown when it fails.
run_target() {
  local target=$1 seed_dir=$2 dictionary=$3
  local seeds=$root/fuzz/corpus/$seed_dir work=$scratch/$target
  mkdir -p "$work/corpus" "$work/tmp"
  cp "$seeds"/* "$work/corpus/"
  # Standard error is closed for the target's own messages; libFuzzer and
  # the sanitizers keep reporting on a copy of it.
  if ! (cd "$work" && TMPDIR=$work/tmp "$build/$target" \
          -max_total_time="$seconds" -dict="$root/fuzz/$dictionary.dict" \
          -rss_limit_mb=4096 -timeout=10 \
          -close_fd_mask=2 -print_final_stats=1 \
          -artifact_prefix="$build/artifacts/$target-" \
          corpus >"$work/log" 2>&1); then
    tail -n 80 "$work/log" >&2
    echo "fuzz: $target FAILED; input kept in $build/artifacts/" >&2
    return 1
  fi
  echo "fuzz: $target for ${seconds}s"
  grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' "$work/log" || true
}

# As many targets at once as there are processors (FUZZ_JOBS, 2 unless
# told), each a process of its own; the first failure ends the run once
# the targets already started are over.
jobs=${FUZZ_JOBS:-2}
failed=0
pids=()
for entry in "${targets[@]}"; do
  IFS=: read -r target seed_dir dictionary <<<"$entry"
  run_target "$target" "$seed_dir" "$dictionary" &
  pids+=("$!")
  if ((${#pids[@]} >= jobs)); then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
    ((failed == 0)) || break
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
((failed == 0)) || exit 1
echo "fuzz: no failure"

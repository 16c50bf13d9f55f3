#!/usr/bin/env bash
# Fails unless the files together hold a line of every record code that the
# reader knows (reader/rod_codes.h), and names the codes that are missing.
# Keeps the memcheck inputs and the fuzz seeds from silently skipping a kind
# of record when the format grows.
#   record_kinds.sh FILE...
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mapfile -t codes < <(grep -o "rod_code('.', '.')" "$root/reader/rod_codes.h" |
  sed "s/rod_code('\(.\)', '\(.\)')/\1\2/" | sort -u)
((${#codes[@]} > 50)) || { echo "record_kinds: codes not found in rod_codes.h" >&2; exit 2; }
# A seed of the report target starts with its mode byte.
present=$(cat "$@" | sed 's/^[0-9;:<=>?]\?\([A-Z][A-Z0-9]\).*/\1/' | grep -ax '[A-Z][A-Z0-9]' | sort -u)
missing=()
for code in "${codes[@]}"; do
  grep -qx "$code" <<<"$present" || missing+=("$code")
done
if ((${#missing[@]})); then
  echo "record_kinds: no ${missing[*]} record in $*" >&2
  exit 1
fi

#!/usr/bin/env bash
# Installs what building and testing need, once: the Debian packages that are
# missing and the locales the tests run under. Safe to run again.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-l10n-tools
  libgtest-dev libbenchmark-dev
  locales libxml2-dev libxml2-utils xsltproc valgrind time
  clang libclang-rt-14-dev
  chromium man-db groff-base fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# Locales under which the tests check encodings and translations.
have_locale() { locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-' | grep -qx "$1"; }
have_locale fr_fr.utf8 || as_root localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
have_locale fr_fr.iso88591 || as_root localedef -i fr_FR -f ISO-8859-1 fr_FR.ISO-8859-1
exit 0

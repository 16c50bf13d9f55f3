#!/usr/bin/env bash
# Installs what one kind of work needs, once: the Debian packages that are
# missing, the locales the tests run under and the npm JUnit consumers. Safe
# to run again; each Makefile target names only the groups it needs.
#
#   tools/setup.sh [build] [test] [fuzz] [package] [chroot] ...   (default: build)
#
#   build    compiler, CMake, Qt, libxml2, libzip, nlohmann-json and the unit-test
#            library
#   test     locales, xmllint/xsltproc, valgrind, Chromium, man, python3 (the
#            local HTTP server), Node with the JUnit consumers, lintian and what
#            cpack needs
#   fuzz     clang and its fuzzing runtime
#   package  what cpack needs to make the Debian package
#   chroot   debootstrap, for installing the package into a fresh Debian root
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
groups=("$@")
((${#groups[@]})) || groups=(build)

# nlohmann-json3-dev: the summaries of trepgen-html are JSON, read back for
# the campaign index with its streaming (SAX) parser; header-only, well kept.
# libsqlite3-dev: the campaign history is one SQLite file, appended to in a
# transaction that a killed run or a full disk leaves whole or absent.
build_packages=(cmake ninja-build g++ make pkg-config qt6-base-dev qt6-l10n-tools
                libxml2-dev libzip-dev libgtest-dev nlohmann-json3-dev libsqlite3-dev)
package_packages=(dpkg-dev file fakeroot)
# linkchecker: the link check follows every link of a campaign's pages and
# checks their anchors in local files, as a well-kept checker does.
# sqlite3: the history's checks read it back and check its integrity with
# SQLite's own shell.
test_packages=(locales libxml2-utils xsltproc valgrind time sqlite3
               chromium fonts-dejavu-core man-db groff-base python3 lintian linkchecker
               "${package_packages[@]}")
fuzz_packages=(clang libclang-rt-14-dev)
chroot_packages=(debootstrap "${package_packages[@]}")

wanted=()
want_node=0
want_locales=0
for group in "${groups[@]}"; do
  case $group in
    build) wanted+=("${build_packages[@]}") ;;
    test) wanted+=("${build_packages[@]}" "${test_packages[@]}"); want_node=1; want_locales=1 ;;
    fuzz) wanted+=("${fuzz_packages[@]}") ;;
    package) wanted+=("${build_packages[@]}" "${package_packages[@]}") ;;
    chroot) wanted+=("${chroot_packages[@]}") ;;
    *) echo "setup: unknown group '$group' (build, test, fuzz, package, chroot)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# A Node from elsewhere may bring its own npm; Debian's is needed only when
# there is none.
if ((want_node)) && ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

if ((${#missing[@]})); then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "setup: installing ${missing[*]}"
  # Other builds on the same machine may hold the package lock for a while.
  as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}" >/dev/null
fi

if ((want_locales)); then
  # Locales under which the tests check encodings and translations.
  have_locale() { locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-' | grep -qx "$1"; }
  have_locale fr_fr.utf8 || as_root localedef -i fr_FR -f UTF-8 fr_FR.UTF-8
  have_locale fr_fr.iso88591 || as_root localedef -i fr_FR -f ISO-8859-1 fr_FR.ISO-8859-1
fi

if ((want_node)); then
  # The JUnit consumers that read back what the companion writes, at fixed
  # versions, beside the build directories (ignored by git): junit2json, a
  # parser, and xunit-viewer, a viewer that guesses a file's encoding.
  for consumer in junit2json@4.0.0 xunit-viewer@10.6.1; do
    if [[ ! -f $root/build-node/node_modules/${consumer%@*}/package.json ]]; then
      echo "setup: installing $consumer from npm"
      mkdir -p "$root/build-node"
      npm install --silent --no-audit --no-fund --prefix "$root/build-node" "$consumer" >/dev/null
    fi
  done
fi
exit 0

#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian root, as a new user would:
# a minimal Debian made by debootstrap (kept as BUILD_DIR/debian-root.tar.gz
# after the first time and unpacked anew for every run), man-db as on any
# standard system, then `apt-get install ./trepgen_*.deb`, which pulls the
# dependencies from the mirror. In that root, with nothing else done:
# trepgen --version, man -w trepgen, a conversion and a page.
# Needs root (chroot, mount). Usage: package_chroot.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
suite=${DEBIAN_SUITE:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=$build/debian-root-$suite.tar.gz
work=$(mktemp -d)
root=$work/root
mounted=()
cleanup() {
  local point
  for point in "${mounted[@]}"; do umount -l "$point" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ ! -s $cache ]]; then
  echo "package_chroot: debootstrap $suite (once; kept in $cache)"
  debootstrap --variant=minbase "$suite" "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
  tar -C "$work/base" -czf "$cache.part" . && mv "$cache.part" "$cache"
  rm -rf "$work/base"
fi
mkdir -p "$root"
tar -C "$root" -xzf "$cache"

(cd "$build" && cpack -B "$work/cpack" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
cp "$work"/cpack/trepgen_*.deb "$root/tmp/"
deb=$(basename "$work"/cpack/trepgen_*.deb)
cp "$source_dir/examples/stack.rod" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
for point in proc dev; do
  mount --bind "/$point" "$root/$point"
  mounted+=("$root/$point")
done

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
echo "package_chroot: apt-get install ./$deb in a fresh $suite root"
in_root sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends man-db ./tmp/$deb" \
  >"$work/apt.log" 2>&1 || { tail -30 "$work/apt.log" >&2; fail "apt-get install of the package failed"; }

version=$(in_root trepgen --version) || fail "trepgen --version failed"
[[ $version == *8.* ]] || fail "trepgen --version printed: $version"
for page in trepgen trepgen-html; do
  where=$(in_root man -w "$page") || fail "man -w $page finds nothing"
  [[ $where == /usr/share/man/man1/$page.1.gz ]] || fail "man -w $page gives $where"
done
in_root sh -c 'cd /tmp && trepgen -e stack.rod' || fail "the conversion failed"
in_root sh -c 'cd /tmp && trepgen-html -o /tmp/pages --junit /tmp/junit.xml stack.req.xml' || fail "trepgen-html failed"
grep -q 'Failed tests (2)' "$root/tmp/pages/stack.html" || fail "the page lacks its failed tests"
grep -q '<testsuites name="trepgen" tests="4" failures="2"' "$root/tmp/junit.xml" || fail "the JUnit file lacks its counts"
echo "package_chroot: $version; man pages found; stack.rod converted and rendered in the fresh root"

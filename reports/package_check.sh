#!/usr/bin/env bash
# The Debian package as cpack makes it from this build: its files (commands
# in /usr/bin, the tree under /usr/lib/zorvex, compressed manual pages, the
# copyright file), its dependencies from the shared-library scan, lintian
# without error (warnings are printed), and the unpacked tree at work: the
# converter through the wrapper with ZORVEXDIR set only when unset, the
# companion finding its style sheets beside itself, man finding both pages.
# The install into a fresh Debian root is package_chroot.sh (make package-check).
# Usage: package_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

(cd "$build" && cpack -B "$work/cpack" >"$work/cpack.log" 2>&1) ||
  { echo "cpack failed:" >&2; cat "$work/cpack.log" >&2; exit 1; }
deb=$(ls "$work"/cpack/trepgen_*.deb)

dpkg-deb -c "$deb" | awk '{ print $1, $6, $7, $8 }' | sed -e 's#\./#/#' -e 's/ *$//' >"$work/contents"
while IFS= read -r entry; do
  grep -Fxq -- "$entry" "$work/contents" || fail "not in the package: $entry"
done <<'EOF_CONTENTS'
-rwxr-xr-x /usr/bin/trepgen
lrwxrwxrwx /usr/bin/trepgen-html -> ../lib/zorvex/bin/trepgen-html
-rwxr-xr-x /usr/lib/zorvex/bin/trepgen
-rwxr-xr-x /usr/lib/zorvex/bin/trepgen-html
-rw-r--r-- /usr/lib/zorvex/lib/locale/trepgen_fr.qm
-rw-r--r-- /usr/lib/zorvex/lib/locale/trepgen-html_fr.qm
-rw-r--r-- /usr/lib/zorvex/lib/reports/testreq_report.xsl
-rw-r--r-- /usr/lib/zorvex/lib/reports/testreq_common.xsl
-rw-r--r-- /usr/lib/zorvex/lib/reports/testreq_report.css
-rw-r--r-- /usr/share/man/man1/trepgen.1.gz
-rw-r--r-- /usr/share/man/man1/trepgen-html.1.gz
-rw-r--r-- /usr/share/doc/trepgen/copyright
-rw-r--r-- /usr/share/doc/trepgen/changelog.gz
EOF_CONTENTS
if grep -q ' /usr/lib/zorvex/share' "$work/contents"; then fail "manual pages left in the tree"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6core6 libstdc++6 libxml2 libsqlite3-0; do
  [[ ", $depends" == *", $library (>= "[0-9]* ]] || fail "no versioned dependency on $library: $depends"
done

lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian" | sed 's/^/lintian: /' || true
if grep -q '^E: ' "$work/lintian"; then fail "lintian reports errors"; fi

# The unpacked tree: the wrapper's choice of ZORVEXDIR, read without the
# fixed path it execs.
root=$work/root
dpkg-deb -x "$deb" "$root"
wrapper=$root/usr/bin/trepgen
sed "s#/usr/lib/zorvex#$root/usr/lib/zorvex#g" "$wrapper" >"$work/trepgen"
chmod +x "$work/trepgen"
mkdir -p "$work/run"
cp "$source_dir/examples/stack.rod" "$work/run/"
(cd "$work/run" && env -u ZORVEXDIR "$work/trepgen" stack.rod) || fail "conversion through the wrapper failed"
[[ -s "$work/run/stack.req.xml" ]] || fail "no report through the wrapper"
set +e
ZORVEXDIR= "$work/trepgen" "$work/run/stack.rod" 2>/dev/null
code=$?
set -e
[[ $code -eq 7 ]] || fail "with ZORVEXDIR empty the converter gave $code, not 7: the wrapper replaced it"
[[ $("$work/trepgen" --version) == *8.* ]] || fail "trepgen --version through the wrapper"
"$root/usr/bin/trepgen-html" -o "$work/pages" "$work/run/stack.req.xml" || fail "the unpacked companion failed"
grep -q 'Failed tests (2)' "$work/pages/stack.html" || fail "the unpacked companion's page lacks its failed tests"
# Its catalogue, found beside it through the link in /usr/bin.
env -u LC_ALL -u LC_MESSAGES LANG=fr_FR.UTF-8 "$root/usr/bin/trepgen-html" -o "$work/pages-fr" \
  "$work/run/stack.req.xml" || fail "the unpacked companion failed in French"
grep -q 'Tests en échec (2)' "$work/pages-fr/stack.html" || fail "the unpacked companion's page is not in French"
for page in trepgen trepgen-html; do
  MANPATH=$root/usr/share/man man -w "$page" >/dev/null 2>&1 || fail "man -w $page finds nothing in the package"
done

exit $status

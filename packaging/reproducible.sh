#!/usr/bin/env bash
# Builds the Debian package twice, from two clones of one commit in different
# folders made a moment apart, and checks that the two .deb files are
# byte-identical. The first clone is built in its own build/ folder; the second
# outside its clone, at another depth, with another umask, time zone and
# locale. SOURCE_DATE_EPOCH is left unset: the plain build must get there by
# itself.
#   packaging/reproducible.sh [COMMIT]    (default HEAD; uncommitted changes are not built)
#   JOBS=N for the build's parallel jobs (default: all cores)
set -euo pipefail
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
jobs=${JOBS:-$(nproc)}
unset SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# package SOURCE BUILD: checks the commit out in SOURCE, builds it in BUILD and packages it into BUILD/pkg.
package() {
    local src=$1 build=$2
    git clone -q --no-checkout "$repo" "$src"
    git -C "$src" checkout -q --detach "$commit"
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >"$work/log" 2>&1 ||
        { cat "$work/log" >&2; exit 1; }
    cmake --build "$build" -j"$jobs" >"$work/log" 2>&1 || { tail -n 30 "$work/log" >&2; exit 1; }
    (cd "$build" && cpack -G DEB -B "$build/pkg") >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    ls "$build"/pkg/*.deb
}

echo "building $(git -C "$repo" log -1 --format='%h %s' "$commit") twice"
first=$(umask 022 && export TZ=UTC LC_ALL=C && package "$work/first" "$work/first/build")
# Another folder, another path length, the build outside the sources and deeper, other file
# times, and a packager whose umask, time zone and language differ.
sleep 2
second=$(umask 077 && export TZ=XYZ-13:45 LC_ALL=C.UTF-8 &&
    package "$work/clones/the second one" "$work/elsewhere/a/b/build")
if cmp -s "$first" "$second"; then
    echo "identical: $(basename "$first") $(sha256sum <"$first" | cut -d' ' -f1)"
    exit 0
fi
echo "FAIL: the two packages differ" >&2
for deb in "$first" "$second"; do
    mkdir -p "$deb.x"
    dpkg-deb -R "$deb" "$deb.x"
done
diff -qr "$first.x" "$second.x" >&2 || true
exit 1

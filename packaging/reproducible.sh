#!/usr/bin/env bash
# Builds the Debian package twice, from two clones of one commit in different
# folders made a moment apart, and checks that the two .deb files are
# byte-identical. SOURCE_DATE_EPOCH is left unset: the plain build must get
# there by itself.
#   packaging/reproducible.sh [COMMIT]    (default HEAD; uncommitted changes are not built)
set -euo pipefail
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --verify "${1:-HEAD}^{commit}")
jobs=${JOBS:-$(nproc)}
unset SOURCE_DATE_EPOCH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# clone FOLDER: checks the commit out there, builds it and packages it into FOLDER/pkg.
package() {
    local dir=$1
    git clone -q --no-checkout "$repo" "$dir"
    git -C "$dir" checkout -q --detach "$commit"
    cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >"$work/log" 2>&1 ||
        { cat "$work/log" >&2; exit 1; }
    cmake --build "$dir/build" -j"$jobs" >"$work/log" 2>&1 || { tail -n 30 "$work/log" >&2; exit 1; }
    (cd "$dir/build" && cpack -G DEB -B "$dir/pkg") >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    ls "$dir"/pkg/*.deb
}

echo "building $(git -C "$repo" log -1 --format='%h %s' "$commit") twice"
first=$(package "$work/first")
# Another folder, another path length, other file times.
sleep 2
second=$(package "$work/clones/the second one")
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

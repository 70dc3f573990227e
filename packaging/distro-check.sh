#!/usr/bin/env bash
# Runs CI as on a new machine of a Debian release: a fresh minbase chroot made
# with debootstrap, a clone of the commit in it, and .ci/run there as root
# with CI=true, as CI runs it. Needs root, debootstrap and the Debian mirror.
#   packaging/distro-check.sh SUITE [COMMIT]    (bookworm, trixie, ...; default HEAD)
# Uncommitted changes are not checked. Environment:
#   DISTRO_CHECK_DIR     where the chroot is made (default /var/tmp); it is removed at the end
#   DISTRO_CHECK_BASE    a bare chroot of SUITE made earlier by debootstrap, copied instead of
#                        bootstrapping anew (the copy is fresh; the folder itself is not touched)
#   DISTRO_CHECK_MIRROR  default http://deb.debian.org/debian
#   DISTRO_CHECK_KEEP=1  keeps the chroot (the mounts go all the same)
# The mounts live in a mount namespace of their own, so they go with it on any exit.
set -euo pipefail

suite=${1:?usage: packaging/distro-check.sh SUITE [COMMIT]}
[[ $suite =~ ^[a-z]+$ ]] || { echo "not a suite name: $suite" >&2; exit 2; }
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$repo" rev-parse --verify "${2:-HEAD}^{commit}")
mirror=${DISTRO_CHECK_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "distro-check.sh needs root (debootstrap, chroot, mounts)" >&2; exit 2; }

if [ -z "${DISTRO_CHECK_IN_NAMESPACE:-}" ]; then
    command -v debootstrap >/dev/null || [ -n "${DISTRO_CHECK_BASE:-}" ] ||
        { echo "debootstrap is not installed (apt-get install debootstrap)" >&2; exit 2; }
    # Nothing mounted below propagates back to the host's mounts.
    DISTRO_CHECK_IN_NAMESPACE=1 exec unshare --mount --propagation private -- "$BASH" "$0" "$suite" "$commit"
fi

root=$(mktemp -d "${DISTRO_CHECK_DIR:-/var/tmp}/tarvelox-$suite.XXXXXX")
chmod 0755 "$root"
log=$root.log

# Whatever the run left behind (a session bus, an X server) goes before the mounts.
cleanup() {
    local status=$? pid
    trap - EXIT INT TERM HUP
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -KILL "${pid#/proc/}" 2>/dev/null
    done
    sleep 0.5
    # Deepest first; a lazy unmount for what is still busy.
    { findmnt -rn -o TARGET | grep -F "$root/" || true; } | sort -r | while read -r target; do
        umount "$target" 2>/dev/null || umount -l "$target" || true
    done
    umount "$root" 2>/dev/null || true
    if findmnt -rn -o TARGET | grep -qF "$root/"; then
        echo "still mounted below $root; left in place" >&2
    elif [ -z "${DISTRO_CHECK_KEEP:-}" ]; then
        rm -rf --one-file-system "$root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

started=$SECONDS
if [ -n "${DISTRO_CHECK_BASE:-}" ]; then
    echo "copying the bare $suite chroot $DISTRO_CHECK_BASE to $root"
    cp -a "$DISTRO_CHECK_BASE/." "$root/"
else
    echo "bootstrapping $suite (minbase) into $root"
    debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$log" 2>&1 ||
        { tail -n 20 "$log" >&2; exit 1; }
fi
grep -q "^VERSION_CODENAME=$suite$" "$root/etc/os-release" ||
    { echo "$root is not a $suite system: $(grep PRETTY_NAME "$root/etc/os-release")" >&2; exit 1; }
bootstrapped=$((SECONDS - started))

cp /etc/resolv.conf "$root/etc/resolv.conf"
# Packages installed in the chroot start no services.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 0755 "$root/usr/sbin/policy-rc.d"

# Its root a mount point as on a machine, so that a mount namespace made inside can make its
# mounts private, as the fault tests that bind a file over the system's do.
mount --bind "$root" "$root"
mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
# A /dev of its own: the usual nodes bound from the host, its own pseudo-terminals and shared memory.
mount -t tmpfs -o nosuid,mode=0755,size=16m dev "$root/dev"
for node in null zero full random urandom tty; do
    touch "$root/dev/$node"
    mount --bind "/dev/$node" "$root/dev/$node"
done
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,nosuid,noexec,gid=5,mode=0620,ptmxmode=0666 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o nosuid,nodev,mode=1777 shm "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o nosuid,nodev,mode=0755 run "$root/run"
mount -t tmpfs -o nosuid,nodev,mode=1777 tmp "$root/tmp"

git clone -q --no-checkout "$repo" "$root/root/tarvelox"
git -C "$root/root/tarvelox" checkout -q --detach "$commit"
echo "checking $(git -C "$repo" log -1 --format='%h %s' "$commit") on $(grep PRETTY_NAME "$root/etc/os-release" | cut -d'"' -f2)"

ran=$SECONDS
# As CI starts it: root, a bare environment, no standard input. In the background, so that
# a signal is handled at once: bash runs a trap only once the foreground command is done.
{
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 CI=true \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c 'cd /root/tarvelox && exec bash .ci/run' </dev/null
    echo $? >"$root.status"
} 2>&1 | tee "$log" &
wait $! || true
status=$(cat "$root.status" 2>/dev/null || echo 1)
rm -f "$root.status"
took=$((SECONDS - ran))

echo "== $suite: .ci/run exited $status after $((took / 60)) min $((took % 60)) s (chroot ready in $bootstrapped s)"
grep -E 'tests passed|tests failed out of|^Total Test time' "$log" || true
grep -nE '^[[:space:]]*[0-9]+ - [A-Za-z0-9_]+ \(' "$log" || true
echo "log: $log"
exit "$status"

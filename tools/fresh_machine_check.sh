#!/usr/bin/env bash
# Tries the README's two commands as a new user would: in a freshly made Debian 12 root that holds only
# git, as root, without DISPLAY or LANG, on a clone of this repository's committed state. Prints each
# command's result and time; fails when one fails. Needs root (debootstrap, chroot, mounts) and the
# network. QMK_FRESH_DIR (default /var/tmp/quillmark-fresh) keeps the debootstrap tarball and apt's
# downloads between runs, so only the first run fetches them; each run makes the root anew.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=${QMK_FRESH_DIR:-/var/tmp/quillmark-fresh}
mirror=${QMK_FRESH_MIRROR:-http://deb.debian.org/debian}
tarball=$work/bookworm.tgz
target=$work/root
commands=("bash tools/test.sh" "bash tools/run.sh")

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh_machine_check: run as root: debootstrap, chroot and mounts need it" >&2
  exit 2
fi
command -v debootstrap > /dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
mkdir -p "$work/apt-archives/partial"

unmount_all() {
  local point
  for point in var/cache/apt/archives dev sys proc; do
    # A program of the root that is still ending holds /dev a moment: it is let go of once it has ended.
    if mountpoint -q "$target/$point"; then umount -R "$target/$point" 2> /dev/null || umount -R -l "$target/$point"; fi
  done
}
trap unmount_all EXIT

# Runs a command in the root as a login would: a clean environment, no display, no locale.
in_root() {
  env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    chroot "$target" bash -c "$1"
}

if [ ! -f "$tarball" ]; then
  echo "fresh_machine_check: fetching Debian 12 into $tarball (once)"
  rm -rf "$work/make"
  debootstrap --make-tarball="$tarball.part" bookworm "$work/make" "$mirror" > "$work/make.log"
  mv "$tarball.part" "$tarball"
fi

echo "fresh_machine_check: making a Debian 12 root in $target"
unmount_all
# A mount left inside by a killed run must never be deleted through.
rm -rf --one-file-system "$target"
debootstrap --unpack-tarball="$tarball" bookworm "$target" "$mirror" > "$work/debootstrap.log"
mount -t proc proc "$target/proc"
mount -t sysfs sysfs "$target/sys"
mount --rbind /dev "$target/dev"
mount --make-rslave "$target/dev"
mount --bind "$work/apt-archives" "$target/var/cache/apt/archives"
cp /etc/resolv.conf "$target/etc/resolv.conf"

echo "fresh_machine_check: installing git"
in_root "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq git" > "$work/git.log"
# The root is on this machine's network: besides its resolver, it trusts the certificate authorities this
# machine added (a proxy that opens TLS needs one), or npm could not reach its registry here.
if compgen -G "/usr/local/share/ca-certificates/*.crt" > /dev/null; then
  cp /usr/local/share/ca-certificates/*.crt "$target/usr/local/share/ca-certificates/"
  in_root "! command -v update-ca-certificates || update-ca-certificates" > /dev/null
fi

if [ -n "$(git -C "$repo" status --porcelain --untracked-files=no)" ]; then
  echo "fresh_machine_check: note: uncommitted changes in $repo are not part of the check"
fi
refs=(HEAD)
branch=$(git -C "$repo" symbolic-ref --quiet --short HEAD || true)
[ -z "$branch" ] || refs+=("$branch")
git -C "$repo" bundle create --quiet "$target/root/quillmark.bundle" "${refs[@]}"
in_root "git clone --quiet /root/quillmark.bundle /root/quillmark && rm /root/quillmark.bundle"
echo "fresh_machine_check: cloned $(git -C "$repo" rev-parse --short HEAD)${branch:+ ($branch)}"

failed=0
for index in "${!commands[@]}"; do
  command=${commands[$index]}
  log="$work/command-$((index + 1)).log"
  start=$SECONDS
  status=0
  in_root "cd /root/quillmark && $command" > "$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    echo "fresh_machine_check: '$command' passed in $((SECONDS - start)) s (output: $log)"
    grep -h -e "tests passed" -e "screenshot saved" -e "warning:" "$log" | sed 's/^/    /' || true
  else
    failed=1
    echo "fresh_machine_check: '$command' FAILED with status $status in $((SECONDS - start)) s; its last lines:"
    tail -n 30 "$log" | sed 's/^/    /'
  fi
done
echo "fresh_machine_check: done in $SECONDS s"
exit "$failed"

# A new minimal Debian to run a script in, for the scripts to source:
# mmdebstrap's apt variant (Debian's essential packages and apt) with the
# packages given, a folder copied in as /root/work, the script run there as
# root with a clean environment (and apt's lists in place, so that it can
# install more), and what it leaves in /root/work/out copied back into the
# folder's out/. Nothing is kept: the root lives as long as mmdebstrap runs.
# Needs mmdebstrap, root (or user namespaces) and Debian's package mirror.
#   debian_root SUITE PACKAGES FOLDER SCRIPT
# PACKAGES is comma-separated, or empty; SCRIPT is a file of FOLDER, run by sh.
# shellcheck shell=bash
debian_root() {
  local suite=$1 packages=$2 folder=$3 script=$4
  mkdir -p "$folder/out"
  mmdebstrap --quiet --variant=apt --format=null ${packages:+"--include=$packages"} \
    --customize-hook="copy-in $folder /root" \
    --customize-hook="chroot \"\$1\" mv /root/$(basename "$folder") /root/work" \
    --customize-hook="mkdir -p \"\$1/root/work/out\"" \
    --customize-hook="chroot \"\$1\" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
DEBIAN_FRONTEND=noninteractive sh -c 'cd /root/work && sh ./$script'" \
    --customize-hook="sync-out /root/work/out $folder/out" \
    "$suite" /dev/null
}

#!/bin/sh
# eMMC and firmware: the boot partition as a 4 MiB image with its force_ro
# switch, the two partitions as device files and folders, the board helpers
# /ktr1/check_upgrade and /ktr1/excutetar, and a test Ed25519 key pair whose
# public half is the terminal's firmware key (kept when present).
set -eu
ROOT=$1
mkdir -p "$ROOT/dev" "$ROOT/sys/block/mmcblk3boot0" "$ROOT/mnt/mmcblk3p1" "$ROOT/mnt/mmcblk3p2" \
         "$ROOT/sticks" "$ROOT/proc/sys/vm" "$ROOT/etc"
[ -f "$ROOT/dev/mmcblk3boot0" ] || head -c 4194304 /dev/zero > "$ROOT/dev/mmcblk3boot0"
[ -f "$ROOT/sys/block/mmcblk3boot0/force_ro" ] || echo 1 > "$ROOT/sys/block/mmcblk3boot0/force_ro"
for p in mmcblk3p1 mmcblk3p2; do [ -e "$ROOT/dev/$p" ] || : > "$ROOT/dev/$p"; done
[ -e "$ROOT/proc/sys/vm/drop_caches" ] || : > "$ROOT/proc/sys/vm/drop_caches"
ln -sfn "$SIM/bin/check_upgrade" "$ROOT/ktr1/check_upgrade"
ln -sfn "$SIM/bin/excutetar" "$ROOT/ktr1/excutetar"
key=$ROOT/etc/firmware-test.key
if [ ! -s "$key" ]; then
  openssl genpkey -algorithm ed25519 -out "$key.$$" 2>/dev/null
  mv -f "$key.$$" "$key"
fi
[ -s "$ROOT/ktr1/firmware.pub" ] || openssl pkey -in "$key" -pubout -out "$ROOT/ktr1/firmware.pub" 2>/dev/null
exit 0

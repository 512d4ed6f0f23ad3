#!/bin/sh
# eth0 as sysfs shows it.
set -eu
ROOT=$1
d=$ROOT/sys/class/net/eth0
mkdir -p "$d"
[ -f "$d/address" ] || echo "02:54:52:31:00:01" > "$d/address"
[ -f "$d/operstate" ] || echo "up" > "$d/operstate"
[ -f "$d/carrier" ] || echo "1" > "$d/carrier"

#!/bin/sh
# What the tools and term_io's dormant links find on the board: the JPEG
# streamer (a stand-in) in /ktr1, the speech voice folders, and the register
# file of the PHY behind eth0 (32 addresses x 32 registers, 16-bit
# little-endian).
set -eu
ROOT=$1
ln -sfn "$SIM/bin/vpu_streamer" "$ROOT/ktr1/vpu_streamer"
mkdir -p "$ROOT/ktr1/voices/ko_kr" "$ROOT/ktr1/voices/en_us"
regs=$ROOT/sys/class/net/eth0/phy-regs
mkdir -p "$(dirname "$regs")"
[ -f "$regs" ] || head -c 2048 /dev/zero > "$regs"

#!/bin/sh
# The hardware clock, the first virtual console and the processor frequency
# files as plain files. An empty rtc0 follows the terminal's clock; a line
# "YYYY-MM-DD hh:mm:ss" in it is what the hardware clock reads.
set -eu
ROOT=$1
[ -e "$ROOT/dev/rtc0" ] || : > "$ROOT/dev/rtc0"
[ -e "$ROOT/dev/tty1" ] || : > "$ROOT/dev/tty1"
c=$ROOT/sys/devices/system/cpu/cpu0/cpufreq
mkdir -p "$c"
[ -f "$c/scaling_governor" ] || echo "ondemand" > "$c/scaling_governor"
[ -f "$c/scaling_setspeed" ] || echo "<unsupported>" > "$c/scaling_setspeed"
[ -f "$c/scaling_available_frequencies" ] || echo "396000 792000 996000" > "$c/scaling_available_frequencies"

#!/bin/sh
# Board I/O as the programs see it: sysfs GPIO, backlights, watchdog, the
# device-check word, the LCD's SPI device, the I2C devices and the card reader.
set -eu
ROOT=$1
g=$ROOT/sys/class/gpio
mkdir -p "$g"
: >> "$g/export"
: >> "$g/unexport"
# Inputs at their idle levels: exit button released (1), approach sensor
# inactive (1), tamper closed (0), LCD strap of the HME panel (1).
for pv in 169:1 11:1 101:0 34:1 10:0; do
  p=${pv%:*}; v=${pv#*:}
  d=$g/gpio$p
  if [ ! -d "$d" ]; then
    mkdir -p "$d"
    echo in > "$d/direction"
    echo "$v" > "$d/value"
  fi
done
for b in backlight:10 irled-up:0 colorled-up:0; do
  n=${b%:*}; v=${b#*:}
  mkdir -p "$ROOT/sys/class/backlight/$n"
  [ -f "$ROOT/sys/class/backlight/$n/brightness" ] || echo "$v" > "$ROOT/sys/class/backlight/$n/brightness"
done
mkdir -p "$ROOT/dev"
: >> "$ROOT/dev/watchdog"
[ -f "$ROOT/dev/KTR_checkdevice" ] || printf '\000\000\000\000' > "$ROOT/dev/KTR_checkdevice"
: >> "$ROOT/dev/spidev1.0"
# I2C: the processor on buses 1 and 2, the distance sensor on bus 2 with
# nobody in front of it.
mkdir -p "$ROOT/dev/i2c-1/40" "$ROOT/dev/i2c-2/40" "$ROOT/dev/i2c-2/29"
[ -f "$ROOT/dev/i2c-2/29/distance" ] || echo 2000 > "$ROOT/dev/i2c-2/29/distance"
# The simulated card reader; without this folder term_io uses libnfc.
mkdir -p "$ROOT/dev/nfc-sim"
: >> "$ROOT/tmp/board-trace.log"

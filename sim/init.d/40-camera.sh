#!/bin/sh
# The cameras, the image processing unit and the two framebuffers: fb0 the
# 480 x 800 16-bit screen, fb1 the overlay, small and blanked until the face
# camera daemon sizes it like fb0.
set -eu
ROOT=$1
mkdir -p "$ROOT/dev/camera"
for d in video0 video1 mxc_ipu; do
  [ -e "$ROOT/dev/$d" ] || : > "$ROOT/dev/$d"
done
fb() { # name x y bpp blank
  g=$ROOT/sys/class/graphics/$1
  mkdir -p "$g"
  [ -f "$g/virtual_size" ] || echo "$2,$3" > "$g/virtual_size"
  [ -f "$g/bits_per_pixel" ] || echo "$4" > "$g/bits_per_pixel"
  [ -f "$g/blank" ] || echo "$5" > "$g/blank"
  if [ ! -f "$ROOT/dev/$1" ]; then
    head -c $(( $2 * $3 * $4 / 8 )) /dev/zero > "$ROOT/dev/$1"
  fi
}
fb fb0 480 800 16 0
fb fb1 240 320 16 4

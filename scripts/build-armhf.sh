#!/bin/sh
# scripts/build-armhf.sh: installs what is missing and cross-builds every program,
# library, tool and test for the board (32-bit ARM, armhf) into build-armhf/.
# scripts/build-armhf.sh --run COMMAND...: runs COMMAND where armhf programs run
# (the emulator registered in binfmt_misc of a user+mount namespace of its own).
#
# Dependencies are Debian's: the armhf -dev packages that install beside the amd64
# ones (dpkg --add-architecture armhf), and a side sysroot in build-armhf/sysroot
# (mmdebstrap --variant=extract) for those that would pull non-multiarch packages
# or remove amd64 twins. Nothing the native build needs is removed or downgraded:
# apt's plan is checked first. The host's binfmt settings are never touched.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build-armhf
sysroot=$dir/sysroot
HOST_PKGS="g++-arm-linux-gnueabihf mmdebstrap"
ARMHF_PKGS="libgtest-dev libgmock-dev libsqlite3-dev libasound2-dev libnfc6 \
 libopencv-core-dev libopencv-imgproc-dev libzmq3-dev libjsoncpp-dev libpistache-dev \
 qtbase5-dev libqt5svg5-dev libssl-dev libespeak-ng-dev zlib1g-dev"
SIDE_PKGS="libnfc-dev,libopencv-imgcodecs-dev,libopencv-objdetect-dev"
SUITE=bookworm

fail() { echo "build-armhf: $*" >&2; exit 1; }

# The emulator: Debian's qemu-user-static, or its binary unpacked from the package
# into build-armhf/qemu (installing the package would register it host-wide).
qemu() {
  if command -v qemu-arm-static >/dev/null 2>&1; then command -v qemu-arm-static; return; fi
  q=$dir/qemu/usr/bin/qemu-arm-static
  if [ ! -x "$q" ]; then
    mkdir -p "$dir/qemu"
    (cd "$dir/qemu" && rm -f ./*.deb && apt-get download -qq qemu-user-static >/dev/null 2>&1 &&
      dpkg-deb -x ./qemu-user-static_*.deb . && rm -f ./*.deb) ||
      fail "no qemu-arm-static: install Debian's qemu-user-static (apt-get install qemu-user-static)"
  fi
  echo "$q"
}

# Runs "$@" with armhf ELF files handed to the emulator. binfmt_misc has one
# instance per user namespace from Linux 6.7 on; the sandboxes nested inside
# (sim/sandbox) use it too. As real root the namespace maps uids 0-65535 one to
# one so sim/sandbox --uids still works inside.
run_armhf() {
  q=$(qemu)
  userns="unshare --user --map-root-user"
  if [ "$(id -u)" = 0 ]; then userns="$top/sim/userns unshare"; fi
  # shellcheck disable=SC2086,SC2016
  $userns --mount --propagation private /bin/sh -c '
    q=$1; shift
    b=/proc/sys/fs/binfmt_misc
    if ! mount -t binfmt_misc binfmt_misc "$b" 2>/dev/null; then
      echo "build-armhf: this kernel ($(uname -r)) has no binfmt_misc per user namespace (Linux 6.7 or later)" >&2
      # An entry for ARM programs that the host already has serves as well; it is
      # only read. The magic is the one registered below.
      for e in "$b"/*; do
        [ -f "$e" ] && [ "$(sed -n 1p "$e" 2>/dev/null)" = enabled ] || continue
        if grep -qx "magic 7f454c4601010100000000000000000002002800" "$e"; then
          echo "build-armhf: using the host'"'"'s own entry for ARM programs, ${e##*/}" >&2
          exec "$@"
        fi
      done
      echo "build-armhf: and the host has no binfmt_misc entry for 32-bit ARM programs either." >&2
      echo "build-armhf: Starting each test under qemu-arm-static is not enough: the tests, the launcher" >&2
      echo "build-armhf: and host tools (setpriv) start the armhf daemons themselves, which the kernel" >&2
      echo "build-armhf: runs only through binfmt_misc. Use Linux 6.7 or later, or register the emulator" >&2
      echo "build-armhf: host-wide (as root: apt-get install qemu-user-static binfmt-support; this changes" >&2
      echo "build-armhf: the host'"'"'s binfmt settings, which this script never does). Nothing was changed." >&2
      exit 3
    fi
    # ELF, 32-bit, little endian, ARM (40); F: the emulator is opened now.
    printf "%s" ":qemu-arm:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00:\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:$q:F" \
      >"$b/register" || { echo "build-armhf: cannot register the emulator" >&2; exit 3; }
    exec "$@"' run-armhf "$q" "$@"
}

if [ "${1:-}" = "--run" ]; then
  shift
  [ $# -gt 0 ] || fail "usage: scripts/build-armhf.sh --run COMMAND..."
  run_armhf "$@"
  exit $?
fi

cd "$top"
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

./scripts/install-deps.sh
missing=""
for p in $HOST_PKGS; do installed "$p" || missing="$missing $p"; done
for p in $ARMHF_PKGS; do installed "$p:armhf" || missing="$missing $p:armhf"; done
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-armhf: missing packages:$missing" >&2
    fail "as root: dpkg --add-architecture armhf && apt-get update && apt-get install --no-install-recommends$missing"
  fi
  dpkg --print-foreign-architectures | grep -qx armhf || dpkg --add-architecture armhf
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  plan=$(apt-get -s install --no-install-recommends $missing) || fail "apt cannot install:$missing"
  if echo "$plan" | grep -qE '^Remv |downgrad'; then
    echo "$plan" | grep -E '^Remv |downgrad' >&2
    fail "apt would remove or downgrade packages the native build needs; nothing installed"
  fi
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
fi

# The side sysroot, unpacked once per package set (no maintainer script runs; the
# mount namespace keeps anything mmdebstrap mounts off the host).
stamp="$SUITE $SIDE_PKGS"
if [ "$(cat "$sysroot/.packages" 2>/dev/null)" != "$stamp" ]; then
  command -v mmdebstrap >/dev/null 2>&1 || fail "no mmdebstrap: apt-get install mmdebstrap"
  rm -rf "$sysroot"
  mkdir -p "$dir"
  sources=$dir/sysroot.sources.list
  cat >"$sources" <<EOF
deb http://deb.debian.org/debian $SUITE main
deb http://deb.debian.org/debian $SUITE-updates main
deb http://deb.debian.org/debian-security $SUITE-security main
EOF
  unshare --mount --propagation private mmdebstrap --quiet --variant=extract \
    --architectures=armhf --include="$SIDE_PKGS" --skip=check/empty "$SUITE" "$sysroot" "$sources" ||
    fail "mmdebstrap could not unpack $SIDE_PKGS into $sysroot"
  # libnfc without its libusb requirement (term_io does not use libusb), shared
  # only (the archive needs libusb), and with only its own headers on the include path.
  rm -f "$sysroot/usr/lib/arm-linux-gnueabihf/libnfc.a"
  # The other headers are the host's (the cross compiler's C library, OpenCV's
  # from the amd64 and armhf packages): a second copy would shadow them.
  mkdir -p "$sysroot/pkgconfig" "$sysroot/include-nfc"
  mv "$sysroot/usr/include/nfc" "$sysroot/include-nfc/nfc"
  rm -rf "$sysroot/usr/include"
  sed -e "s|^prefix=.*|prefix=$sysroot/usr|" -e "s|^includedir=.*|includedir=$sysroot/include-nfc|" \
    -e '/^Requires/d' "$sysroot/usr/lib/arm-linux-gnueabihf/pkgconfig/libnfc.pc" >"$sysroot/pkgconfig/libnfc.pc"
  # What the host's armhf packages already hold is taken from there: one copy of
  # every library, the one apt keeps up to date.
  for f in "$sysroot"/usr/lib/arm-linux-gnueabihf/* "$sysroot"/lib/arm-linux-gnueabihf/*; do
    if [ ! -d "$f" ] && [ -e "/usr/lib/arm-linux-gnueabihf/${f##*/}" ]; then rm -f "$f"; fi
  done
  # Link names whose library went (libnfc.so) point at the host's copy.
  for f in "$sysroot"/usr/lib/arm-linux-gnueabihf/* "$sysroot"/lib/arm-linux-gnueabihf/*; do
    if [ -L "$f" ] && [ ! -e "$f" ]; then
      t=$(readlink "$f")
      [ -e "/usr/lib/arm-linux-gnueabihf/${t##*/}" ] && ln -sfn "/usr/lib/arm-linux-gnueabihf/${t##*/}" "$f"
    fi
  done
  echo "$stamp" >"$sysroot/.packages"
fi

launcher=""
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$top" CCACHE_NOHASHDIR=1
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
# -O2 as on the board, without sanitizers (the native tests have them) and without
# debug information, which only slows a build from scratch.
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/armhf.cmake" -DTERM_SANITIZE=OFF \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  $launcher >/dev/null
# The test lists are read from the armhf test programs as they are linked.
run_armhf cmake --build "$dir"

#!/bin/sh
# scripts/build-armhf.sh: installs what is missing and cross-builds every program,
# library, tool and test for the board (32-bit ARM, armhf) into build-armhf/.
# scripts/build-armhf.sh --run COMMAND...: runs COMMAND where armhf programs run
# (the emulator registered in binfmt_misc of a user+mount namespace of its own,
# the side sysroot's libraries where the board has them).
#
# The host gets only what it lacks of the cross compiler and mmdebstrap
# (install-missing.sh: with the upgrades apt's plan needs, never a removal or
# a downgrade).
# Every armhf library lives in a side sysroot, build-armhf/sysroot (mmdebstrap
# --variant=extract): the host's dpkg never sees an armhf package, so no amd64
# package has to move to match one. The host's binfmt settings are never touched.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$top/build-armhf
sysroot=$dir/sysroot
HOST_PKGS="g++-arm-linux-gnueabihf mmdebstrap"
SIDE_PKGS="libc6-dev,libgtest-dev,libgmock-dev,libsqlite3-dev,libasound2-dev,libnfc-dev,\
libopencv-core-dev,libopencv-imgproc-dev,libopencv-imgcodecs-dev,libopencv-objdetect-dev,\
libzmq3-dev,libjsoncpp-dev,libpistache-dev,rapidjson-dev,qtbase5-dev,libqt5svg5-dev,\
libssl-dev,libespeak-ng-dev,zlib1g-dev"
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
  SYSROOT=$sysroot $userns --mount --propagation private /bin/sh -c '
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
    # The armhf loader and libraries where the board has them (Qt looks for
    # its plugins there): the sysroot'"'"'s two entries are laid over /usr/lib in
    # this namespace only, read-only; nothing else of /usr/lib changes.
    if [ -d "$SYSROOT.usrlib" ]; then
      mount -t overlay overlay -o "ro,lowerdir=$SYSROOT.usrlib:/usr/lib" /usr/lib ||
        { echo "build-armhf: cannot show the sysroot'"'"'s libraries in /usr/lib" >&2; exit 3; }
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
./scripts/install-deps.sh
# shellcheck disable=SC2086
./scripts/install-missing.sh $HOST_PKGS || fail "the cross compiler or mmdebstrap is missing (see above)"

# The side sysroot, unpacked once per package set (no maintainer script runs; the
# mount namespace keeps anything mmdebstrap mounts off the host).
stamp="2 $SUITE $SIDE_PKGS"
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
  # The cross compiler brings the C and C++ library headers of its own: the
  # sysroot's copies (of another version) would shadow them.
  inc=$sysroot/usr/include
  rm -rf "$inc/c++" "$inc/arm-linux-gnueabihf/c++"
  (cd /usr/arm-linux-gnueabihf/include && find . -type f) | while read -r f; do
    rm -f "$inc/$f" "$inc/arm-linux-gnueabihf/$f"
  done
  # Qt's build tools (moc, uic, rcc) must be the host's programs.
  for t in "$sysroot"/usr/lib/qt5/bin/*; do
    [ -e "/usr/lib/qt5/bin/${t##*/}" ] && ln -sfn "/usr/lib/qt5/bin/${t##*/}" "$t"
  done
  # One library folder, as on a merged-/usr board: /lib's entries move to /usr/lib.
  if [ -d "$sysroot/lib" ] && [ ! -L "$sysroot/lib" ]; then
    (cd "$sysroot/lib" && find . ! -type d) | while read -r f; do
      mkdir -p "$(dirname "$sysroot/usr/lib/$f")"
      [ -e "$sysroot/usr/lib/$f" ] || [ -L "$sysroot/usr/lib/$f" ] || mv "$sysroot/lib/$f" "$sysroot/usr/lib/$f"
    done
    rm -rf "$sysroot/lib"
    ln -s usr/lib "$sysroot/lib"
  fi
  # Absolute link names inside the sysroot point into it.
  find "$sysroot/usr/lib" -type l | while read -r l; do
    t=$(readlink "$l")
    case "$t" in /usr/lib/qt5/bin/*) ;; /*) ln -sfn "$sysroot$t" "$l" ;; esac
  done
  # No maintainer script ran, so the alternatives of BLAS and LAPACK (which
  # OpenCV links) are made here: the one implementation there is.
  for d in blas lapack; do
    for f in "$sysroot/usr/lib/arm-linux-gnueabihf/$d"/lib*.so*; do
      [ -e "$f" ] || continue
      n=$sysroot/usr/lib/arm-linux-gnueabihf/${f##*/}
      [ -e "$n" ] || ln -sfn "$d/${f##*/}" "$n"
    done
  done
  # What run_armhf lays over /usr/lib: the loader and the library folder.
  rm -rf "$sysroot.usrlib"
  mkdir -p "$sysroot.usrlib"
  ln -s "$sysroot/usr/lib/arm-linux-gnueabihf" "$sysroot.usrlib/arm-linux-gnueabihf"
  ln -s "$sysroot/usr/lib/ld-linux-armhf.so.3" "$sysroot.usrlib/ld-linux-armhf.so.3"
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

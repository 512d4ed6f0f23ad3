#!/bin/sh
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -eu
PKGS="cmake ninja-build g++ pkg-config git util-linux iproute2 \
 libgtest-dev libgmock-dev \
 libsqlite3-dev sqlite3 libasound2-dev alsa-utils libnfc-dev \
 libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev \
 libopencv-objdetect-dev opencv-data \
 libzmq3-dev libjsoncpp-dev libpistache-dev rapidjson-dev \
 qtbase5-dev qtbase5-dev-tools libqt5svg5-dev fonts-noto-cjk xauth \
 libssl-dev openssl libespeak-ng-dev espeak-ng-data ccache zlib1g-dev"
PKGS="$PKGS clang libclang-rt-14-dev"  # scripts/fuzz.sh
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages:$missing (run as root to install them)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends $missing

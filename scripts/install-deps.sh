#!/bin/sh
# Installs the Debian packages the build and the tests need that are missing
# (install-missing.sh: with the upgrades apt's plan needs for them, never a
# removal or a downgrade); does nothing when all are present.
set -eu
PKGS="cmake ninja-build g++ pkg-config git util-linux iproute2 \
 libgtest-dev libgmock-dev \
 libsqlite3-dev sqlite3 libasound2-dev alsa-utils libnfc-dev \
 libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev \
 libopencv-objdetect-dev opencv-data \
 libzmq3-dev libjsoncpp-dev libpistache-dev rapidjson-dev \
 qtbase5-dev qtbase5-dev-tools libqt5svg5-dev fonts-noto-cjk xauth \
 libssl-dev openssl libespeak-ng-dev espeak-ng-data ccache zlib1g-dev curl"
PKGS="$PKGS clang libclang-rt-14-dev"  # scripts/fuzz.sh
# shellcheck disable=SC2086
exec "$(dirname "$0")/install-missing.sh" $PKGS

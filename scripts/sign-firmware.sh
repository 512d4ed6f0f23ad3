#!/bin/sh
# sign-firmware.sh BUNDLE KEY: writes BUNDLE.sig, the Ed25519 signature of
# BUNDLE made with the private key KEY (PEM). The terminal installs a firmware
# file only when the .sig beside it verifies against its public key.
set -eu
[ $# -eq 2 ] || { echo "usage: scripts/sign-firmware.sh BUNDLE KEY" >&2; exit 2; }
openssl pkeyutl -sign -rawin -inkey "$2" -in "$1" -out "$1.sig.tmp"
mv -f "$1.sig.tmp" "$1.sig"

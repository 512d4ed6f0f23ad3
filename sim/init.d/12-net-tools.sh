#!/bin/sh
# The port-mapping tool lives with the programs on the board.
set -eu
ROOT=$1
SIM=$(cd "$(dirname "$0")/.." && pwd)
ln -sfn "$SIM/bin/t4upnp" "$ROOT/ktr1/t4upnp"
mkdir -p "$ROOT/etc/net"
# The simulated network has a DHCP server unless a test removes its lease.
[ -e "$ROOT/etc/net/dhcp-lease" ] || echo "192.168.0.32 255.255.255.0 192.168.0.1" > "$ROOT/etc/net/dhcp-lease"

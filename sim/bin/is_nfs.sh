#!/bin/sh
# The simulated board boots from its own storage unless $TERM_ROOT/etc/net/nfs-root exists.
. "$(dirname "$(readlink -f "$0")")/_netlib.sh"
if [ -e "$net/nfs-root" ]; then echo 1; else echo 0; fi > "$root/tmp/is_nfs.txt"

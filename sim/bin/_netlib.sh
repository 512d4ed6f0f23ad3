# Shared by the network stand-ins: the simulated eth0 and router state.
root=${TERM_ROOT:?TERM_ROOT must be set for a stand-in}
net=$root/etc/net
mkdir -p "$net" "$root/tmp"
log() { printf '%s\n' "$*" >> "$root/tmp/board-tools.log"; }
ifdir() { d=$root/sys/class/net/$1; case "$1" in */*|.*|"") return 1;; esac; mkdir -p "$d"; echo "$d"; }

#!/bin/sh
# Stand-in for the board's clean-up before a factory restart: records the
# call and removes nothing.
root=${TERM_ROOT:?TERM_ROOT must be set for a stand-in}
mkdir -p "$root/tmp"
printf 'clean.sh %s\n' "$*" >> "$root/tmp/board-tools.log"
exit 0

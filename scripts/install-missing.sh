#!/bin/sh
# scripts/install-missing.sh PKG...: installs those of the Debian packages PKG
# that are not installed yet, and nothing else. apt's plan is simulated first:
# when it would upgrade, downgrade or remove any installed package (a newer
# dependency, a conflict), it says which and installs nothing.
set -eu
missing=""
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages:$missing (run as root to install them)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
plan=$(apt-get -s install --no-install-recommends $missing) || {
  echo "$plan" | tail -n 20 >&2
  echo "install-missing: apt cannot install:$missing" >&2; exit 1; }
# "Inst NAME [OLD] (NEW ...)" replaces an installed version; "Remv" removes.
changed=$(echo "$plan" | grep -E '^(Inst [^ ]+ \[|Remv )' || true)
if [ -n "$changed" ]; then
  echo "$changed" >&2
  echo "install-missing: installing$missing would change the installed packages above; nothing installed." >&2
  echo "install-missing: install them by hand if that is meant (apt-get install$missing)." >&2
  exit 1
fi
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends --no-upgrade $missing

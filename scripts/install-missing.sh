#!/bin/sh
# scripts/install-missing.sh PKG...: installs those of the Debian packages PKG
# that are not installed yet, with whatever upgrades of installed packages
# apt's plan needs for them (a fresh machine's packages may be older than the
# archive's). The plan is simulated first: the upgrades are printed, and a plan
# that would remove or downgrade an installed package installs nothing and
# names them. Never a general upgrade.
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
# "Inst NAME [OLD] (NEW ...)" replaces an installed version, "Remv NAME" (or
# "Purg NAME") removes one.
refused="" upgrades=""
nl='
'
while IFS= read -r line; do
  case "$line" in
    "Remv "*) refused="$refused${nl}remove ${line#Remv }" ;;
    "Purg "*) refused="$refused${nl}remove ${line#Purg }" ;;
    "Inst "*" ["*"] ("*)
      name=${line#Inst }; name=${name%% *}
      old=${line#*\[}; old=${old%%\]*}
      new=${line#*\] (}; new=${new%% *}
      if dpkg --compare-versions "$new" lt "$old"; then
        refused="$refused${nl}downgrade $name $old -> $new"
      else
        upgrades="$upgrades${nl}  $name $old -> $new"
      fi ;;
  esac
done <<EOF
$plan
EOF
if [ -n "$refused" ]; then
  echo "install-missing: installing$missing would change installed packages:$refused" >&2
  echo "install-missing: nothing installed; resolve these by hand if that is meant." >&2
  exit 1
fi
[ -z "$upgrades" ] || echo "install-missing: installing$missing upgrades, as apt needs:$upgrades"
# --no-remove and the missing --allow-downgrades make apt itself refuse what
# the plan above ruled out, should the archive change in between.
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends --no-remove $missing

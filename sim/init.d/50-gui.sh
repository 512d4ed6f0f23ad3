#!/bin/sh
# The touch-screen program's data on the simulated board: the UI-text index and
# language files, the placeholder pictures the screens and the widget kit name
# (gui/data/make-pictures.py draws the kit's), and the fonts (Debian's Noto CJK
# collections under the names the program links).
set -eu
ROOT=$1
SRC=${SRC:-$(cd "$(dirname "$0")/../.." && pwd)}
DATA=$SRC/gui/data

mkdir -p "$ROOT/ktr1/script" "$ROOT/ktr1/image/img/fonts" "$ROOT/usr/lib/fonts" \
         "$ROOT/usr/img/ktr/resources" "$ROOT/mnt/data/temp" "$ROOT/mnt/data/Images"
cp -f "$DATA/script_list.json" "$ROOT/ktr1/script_list.json"
cp -f "$DATA"/script/*.json "$ROOT/ktr1/script/"
cp -Rf "$DATA/image/." "$ROOT/ktr1/image/"
for d in backgrounds defaultBackgrounds mngBackgrounds notice; do
  mkdir -p "$ROOT/usr/img/ktr/resources/$d"
done
cp -Rf "$DATA/resources/." "$ROOT/usr/img/ktr/resources/"

NOTO=/usr/share/fonts/opentype/noto
font() {  # font NAME CANDIDATE...
  name=$1; shift
  for f in "$@"; do
    if [ -f "$NOTO/$f" ]; then ln -sfn "$NOTO/$f" "$ROOT/ktr1/image/img/fonts/$name"; return 0; fi
  done
  return 0
}
font NotoSansCJKkr-Light.otf NotoSansCJK-Light.ttc NotoSansCJK-DemiLight.ttc NotoSansCJK-Regular.ttc
font NotoSansCJKkr-Regular.otf NotoSansCJK-Regular.ttc
font NotoSansCJKkr-Medium.otf NotoSansCJK-Medium.ttc NotoSansCJK-Regular.ttc
font NotoSansCJKkr-Bold.otf NotoSansCJK-Bold.ttc
font NotoSerif-Bold.ttf NotoSerifCJK-Bold.ttc
exit 0

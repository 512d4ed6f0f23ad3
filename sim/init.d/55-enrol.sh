#!/bin/sh
# The enrolment screens' placeholder pictures on the simulated board: the
# card and capture pictures, the glasses guides and the progress strips under
# /ktr1/image, the card-tag and title-bar marks and the frame folders of the
# guide and completion animations under /usr/img/ktr/resources.
set -eu
ROOT=$1
SRC=${SRC:-$(cd "$(dirname "$0")/../.." && pwd)}
DATA=$SRC/gui/data/enrol

mkdir -p "$ROOT/ktr1/image" "$ROOT/usr/img/ktr/resources"
cp -f "$DATA"/image/* "$ROOT/ktr1/image/"
cp -Rf "$DATA/resources/." "$ROOT/usr/img/ktr/resources/"
exit 0

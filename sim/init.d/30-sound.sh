#!/bin/sh
# Sound files for the numbers the terminal plays (16-bit mono 22,050 Hz
# silence; the prompts' recordings are not needed on a silent device) and an
# ALSA configuration whose default device makes no noise.
set -eu
ROOT=$1
dir=$ROOT/usr/wav
mkdir -p "$dir" "$ROOT/etc"

[ -f "$ROOT/etc/asound.conf" ] || cat > "$ROOT/etc/asound.conf" <<'CONF'
# The board's speaker on a host: the null device takes the samples silently.
pcm.!default {
    type null
}
CONF

le32() {
    v=$1
    printf "\\$(printf %03o $((v & 255)))\\$(printf %03o $(((v >> 8) & 255)))\\$(printf %03o $(((v >> 16) & 255)))\\$(printf %03o $(((v >> 24) & 255)))"
}

# wav FILE MILLISECONDS
wav() {
    bytes=$(( 22050 * $2 / 1000 * 2 ))
    {
        printf 'RIFF'; le32 $((36 + bytes)); printf 'WAVEfmt '
        le32 16; printf '\001\000\001\000'; le32 22050; le32 44100; printf '\002\000\020\000'
        printf 'data'; le32 $bytes
        head -c "$bytes" /dev/zero
    } > "$1.tmp"
    mv "$1.tmp" "$1"
}

# Start-up prompts are long enough to be interrupted; the rest are short.
for n in 1 101; do
    f=$dir/$(printf %03d $n).wav
    [ -f "$f" ] || wav "$f" 1500
done
for n in 2 3 4 11 12 13 14 15 102 103 104 111 112 113 114 115 201 202 203 204 205 206 207 208; do
    f=$dir/$(printf %03d $n).wav
    [ -f "$f" ] || wav "$f" 200
done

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
# Prompts 1-15 (and their English forms 101-115), which the screens, the
# attendance keys and the factory sound test play, and the tones 201-208.
for n in $(seq 2 15) $(seq 102 115) $(seq 201 208); do
    f=$dir/$(printf %03d $n).wav
    [ -f "$f" ] || wav "$f" 200
done

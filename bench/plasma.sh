#!/usr/bin/env bash
# Makes the benchmarks' test picture: a SIZE x SIZE plasma fractal (detail at every scale, seed 1)
# stored as an uncompressed 24-bit BMP.   Usage: bench/plasma.sh SIZE OUT.bmp
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: bench/plasma.sh SIZE OUT.bmp" >&2; exit 2; }
# ImageMagick's own program, not a wrapper that may stand earlier on PATH.
im=$(command -v convert-im6.q16 || command -v convert)
"$im" -size "$1x$1" -seed 1 plasma:fractal -type TrueColor "BMP3:$2.part"
mv "$2.part" "$2"

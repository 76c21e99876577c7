#!/usr/bin/env bash
# Times pokuimg-cli render against ImageMagick and netpbm on the same 4096 x 4096 24-bit BMP,
# each as a whole process (hyperfine), and prints the median times and how many times faster
# pokuimg-cli is (medians: the machine may be shared, and a few slow runs move the mean a lot).
# Usage: bench/compare.sh [PATH/TO/pokuimg-cli]   (default: build/io-rel, a Release build)
# The files go to a fresh folder under $TMPDIR (default /tmp); TMPDIR=/dev/shm keeps the disk out
# of the figures (pokuimg-cli syncs every file it writes, the others do not).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/io-rel/pokuimg/pokuimg-cli}
for tool in hyperfine convert bmptopnm ppmtopgm pgmtopbm python3; do
    command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (scripts/deps installs it)" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "compare.sh: no pokuimg-cli at $cli (build it in Release first)" >&2; exit 1; }
cli=$(realpath "$cli") # the runs happen in the work folder

work=$(mktemp -d "${TMPDIR:-/tmp}/pokuimg-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# A picture with detail everywhere, stored as an uncompressed 24-bit BMP.
convert -size 4096x4096 -seed 1 plasma:fractal -type TrueColor in.bmp
echo "input: $(stat -c %s in.bmp) bytes, $(identify -format '%wx%h %[bit-depth]-bit x3' in.bmp)"

hyperfine --warmup 2 --min-runs 10 --export-json times.json \
    -n pokuimg-cli "'$cli' render in.bmp --colors 7 --dither 7 --preview poku.bmp" \
    -n imagemagick "convert in.bmp -colorspace gray -ordered-dither o4x4,7 im.bmp" \
    -n netpbm "bmptopnm in.bmp 2>/dev/null | ppmtopgm | pgmtopbm -dither8 > netpbm.pbm"

python3 - <<'PY'
import json
runs = {r["command"]: r["median"] for r in json.load(open("times.json"))["results"]}
poku = runs["pokuimg-cli"]
print()
for name in ("pokuimg-cli", "imagemagick", "netpbm"):
    print(f"{name:12s} {runs[name] * 1000:8.1f} ms (median)   {runs[name] / poku:5.2f} x pokuimg-cli")
PY

#!/usr/bin/env bash
# Times pokuimg-cli render against ImageMagick, GraphicsMagick and netpbm on the same 24-bit BMP
# plasma pictures of 1024 to 8192 pixels a side, each as a whole process and side by side in one
# hyperfine run per size, and prints the median times and how many times faster pokuimg-cli is
# (medians: the machine may be shared, and a few slow runs move the mean a lot).
# Usage: bench/compare.sh [PATH/TO/pokuimg-cli [SIZE...]]   (default: build/rel, a Release build)
# The outputs go to a fresh folder under $TMPDIR (default /tmp); TMPDIR=/dev/shm keeps the disk
# out of the figures. The pictures are kept in $PICTURES (default /tmp/pokuimg-pictures).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/rel/pokuimg/pokuimg-cli}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024 2048 4096 8192)
# ImageMagick's own program, not a wrapper that may stand earlier on PATH.
im=$(command -v convert-im6.q16 || command -v convert || true)
for tool in hyperfine "$im" gm bmptopnm ppmtopgm pgmtopbm python3; do
    command -v "$tool" >/dev/null || { echo "compare.sh: ${tool:-convert} is missing (scripts/deps installs it)" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "compare.sh: no pokuimg-cli at $cli (build it in Release first)" >&2; exit 1; }
cli=$(realpath "$cli") # the runs happen in the work folder
pictures=${PICTURES:-/tmp/pokuimg-pictures}
mkdir -p "$pictures"

work=$(mktemp -d "${TMPDIR:-/tmp}/pokuimg-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# ImageMagick and GraphicsMagick keep every pixel in memory: Debian's ImageMagick policy allows
# 256 MiB of pixel memory and moves the rest to a disk cache, which would make them look slower
# than they are. (The machine has memory to spare for a 64 Mpx picture.)
mkdir policy
cat > policy/policy.xml <<'EOF'
<policymap>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="map" value="16GiB"/>
  <policy domain="resource" name="area" value="16GP"/>
  <policy domain="resource" name="disk" value="0"/>
</policymap>
EOF
export MAGICK_CONFIGURE_PATH=$work/policy
gmlimits="-limit Memory 16GB -limit Map 16GB -limit Disk 0"

for size in "${sizes[@]}"; do
    in="$pictures/plasma$size.bmp"
    [ -f "$in" ] || "$root/bench/plasma.sh" "$size" "$in"
    ln -sf "$in" in.bmp
    # One run of all four, alternating; the pipeline needs a shell, whose own start-up hyperfine
    # measures and takes off every command's time.
    hyperfine --warmup 2 --min-runs 10 --export-json "times$size.json" \
        -n pokuimg-cli "'$cli' render in.bmp --colors 7 --dither 7 --preview poku.bmp" \
        -n imagemagick "'$im' in.bmp -colorspace gray -ordered-dither o4x4,7 im.bmp" \
        -n graphicsmagick "gm convert $gmlimits in.bmp -colorspace gray -ordered-dither intensity 4x4 gm.bmp" \
        -n netpbm "bmptopnm in.bmp 2>/dev/null | ppmtopgm | pgmtopbm -dither8 > netpbm.pbm" >/dev/null
done

python3 - "${sizes[@]}" <<'PY'
import json, sys
print(f"{'size':>6} {'tool':15} {'median ms':>10} {'Mpx/s':>8}  {'x pokuimg-cli':>13}")
for size in sys.argv[1:]:
    runs = {r["command"]: r["median"] for r in json.load(open(f"times{size}.json"))["results"]}
    poku = runs["pokuimg-cli"]
    px = int(size) ** 2
    for name in ("pokuimg-cli", "imagemagick", "graphicsmagick", "netpbm"):
        t = runs[name]
        print(f"{size:>6} {name:15} {t * 1000:10.1f} {px / t / 1e6:8.1f}  {t / poku:13.2f}")
print()
print("pokuimg-cli's preview is durable: written to a temporary file, synced (fsync) and renamed")
print("over the old one; the other tools write their files without syncing them.")
PY

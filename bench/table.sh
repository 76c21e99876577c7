#!/usr/bin/env bash
# Times the user-facing paths of pokuimg-cli as whole processes on plasma pictures: the BMP and
# PNG previews, the binary export, C source and RLE, each with its median time (hyperfine),
# megapixels per second and peak memory (/usr/bin/time -v).
# Usage: bench/table.sh [PATH/TO/pokuimg-cli [SIZE...]]   (default: build/rel, 4096 and 8192)
# The pictures are made once per size in $PICTURES (default /tmp/pokuimg-pictures); the outputs go
# to a fresh folder under $TMPDIR (default /tmp). CLI2=PATH adds a second binary, run alternately
# with the first, so that "before" and "after" share the machine's load.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$root/build/rel/pokuimg/pokuimg-cli}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(4096 8192)
for tool in hyperfine python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "table.sh: $tool is missing (scripts/deps installs it)" >&2; exit 1; }
done
pictures=${PICTURES:-/tmp/pokuimg-pictures}
mkdir -p "$pictures"
work=$(mktemp -d "${TMPDIR:-/tmp}/pokuimg-table.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

clis=("$cli")
[ -n "${CLI2:-}" ] && clis+=("$(realpath "$CLI2")")

cases=(
    "bmp|render IN --colors 7 --dither 7 --preview out.bmp"
    "png|render IN --colors 7 --dither 7 --preview out.png"
    "img|convert IN --colors 7 --dither 7 --format img -o out.img"
    "c|convert IN --colors 7 --dither 7 --format c -o out.c"
    "rle|convert IN --colors 7 --dither 7 --format img --rle -o out.img"
)

printf '%-6s %-5s %-8s %10s %8s %8s\n' size case binary ms Mpx/s RSS_MB
for size in "${sizes[@]}"; do
    in="$pictures/plasma$size.bmp"
    [ -f "$in" ] || "$root/bench/plasma.sh" "$size" "$in"
    for c in "${cases[@]}"; do
        name=${c%%|*}
        args=${c#*|}
        args=${args//IN/$in}
        cmds=()
        for b in "${clis[@]}"; do cmds+=("'$b' $args"); done
        hyperfine -N --warmup 1 --min-runs 5 --export-json "$name.json" "${cmds[@]}" >/dev/null 2>&1
        for i in "${!clis[@]}"; do
            rss=$(/usr/bin/time -v "${clis[$i]}" $args 2>&1 >/dev/null |
                awk -F': ' '/Maximum resident/ {print $2}')
            python3 - "$name.json" "$i" "$size" "$name" "$rss" "b$i" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
i, size, name, rss, label = int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), sys.argv[6]
ms = runs[i]["median"] * 1000
print(f"{size:<6} {name:<5} {label:<8} {ms:10.1f} {size * size / ms / 1000:8.1f} {rss / 1024:8.0f}")
PY
        done
    done
done

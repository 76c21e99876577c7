#!/usr/bin/env bash
# Times one pokuimg-cli convert over 500 sprite pictures of 16 x 16 against 500 runs of one
# picture each (the first creating the image file, the later ones appending), with hyperfine, and
# prints both medians and how many times faster the one run is: once on every core, once on the
# two cores of BATCH_CPUS (default 0,1; empty: not measured) with taskset. The two outputs are
# compared first: the one run must write the same bytes. Both sides are warmed up first, so the
# pictures and the program are in the page cache; the machine may be shared, so each side runs
# several times and the medians are compared.
# Usage: bench/batch.sh [PATH/TO/pokuimg-cli [COUNT]]   (default: build/rel, a Release build; 500)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/rel/pokuimg/pokuimg-cli}
count=${2:-500}
for tool in hyperfine python3; do
    command -v "$tool" >/dev/null || { echo "batch.sh: $tool is missing (scripts/deps installs it)" >&2; exit 1; }
done
[ -x "$cli" ] || { echo "batch.sh: no pokuimg-cli at $cli (build it in Release first)" >&2; exit 1; }
cli=$(realpath "$cli")

work=$(mktemp -d "${TMPDIR:-/tmp}/pokuimg-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# 16 x 16 sprites, 24-bit BMP, each a different pattern.
python3 - "$count" <<'PY'
import struct, sys
for k in range(int(sys.argv[1])):
    rows = b''.join(bytes(((x * 37 + y * 11 + k * 7) % 256, (x * k + y) % 256, (y * 29 + k) % 256)[c]
                          for x in range(16) for c in range(3)) for y in range(16))
    header = b'BM' + struct.pack('<IHHI', 54 + len(rows), 0, 0, 54) + \
        struct.pack('<IiiHHIIiiII', 40, 16, 16, 1, 24, 0, len(rows), 0, 0, 0, 0)
    open('sprite%03d.bmp' % k, 'wb').write(header + rows)
PY
flags=(--colors 4 --sprites 8 --bk --bkcolor 28EC09 --quiet)
cat > single.sh <<SH
#!/usr/bin/env bash
set -e
append=()
for f in sprite*.bmp; do
    "$cli" convert "\$f" ${flags[*]} "\${append[@]}" -o single.img
    append=(--append)
done
SH
chmod +x single.sh

"$cli" convert sprite*.bmp "${flags[@]}" -o batch.img
./single.sh
cmp batch.img single.img || { echo "batch.sh: the one run wrote other bytes than the single runs" >&2; exit 1; }

# One measurement: hyperfine over both sides, under `$@` (a taskset, or nothing).
measure() {
    local label=$1
    shift
    hyperfine --warmup 2 --runs "${BATCH_RUNS:-7}" --export-json times.json \
        -n "one run, $count pictures" "rm -f batch.img; $* '$cli' convert sprite*.bmp ${flags[*]} -o batch.img" \
        -n "$count single runs" "rm -f single.img; $* ./single.sh"
    python3 - "$label" <<'PY'
import json, sys
results = json.load(open('times.json'))['results']
one, single = (r['median'] for r in results)
print('%s: median one run %.1f ms, single runs %.1f ms: %.0f times faster' %
      (sys.argv[1], one * 1e3, single * 1e3, single / one))
PY
}

summary=$(measure "every core" | tee /dev/stderr | tail -1)
cpus=${BATCH_CPUS-0,1}
if [ -n "$cpus" ] && command -v taskset >/dev/null; then
    summary+=$'\n'$(measure "cores $cpus" taskset -c "$cpus" | tee /dev/stderr | tail -1)
fi
echo
echo "$summary"

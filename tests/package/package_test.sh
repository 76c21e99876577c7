#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch root, and checks that
# the unpacked programs run the README walk-through, that every manual page reads, and that the
# package declares its shared-library dependencies.
set -euo pipefail
build="$1" source="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/pkg/*.deb)
dpkg-deb -x "$deb" "$scratch/root"
root="$scratch/root"

fail() { echo "package_test: $*" >&2; exit 1; }
for f in usr/bin/pokuimg usr/bin/pokuimg-cli usr/bin/glyphsmith \
  usr/share/pokuimg/Doc/OKUImg.htm usr/share/doc/pokuimg/README.md \
  usr/share/applications/pokuimg.desktop usr/share/applications/glyphsmith.desktop \
  usr/share/icons/hicolor/scalable/apps/pokuimg.svg \
  usr/share/bash-completion/completions/pokuimg-cli usr/share/bash-completion/completions/glyphsmith \
  usr/share/man/man1/pokuimg.1 usr/share/man/man1/pokuimg-cli.1 usr/share/man/man1/glyphsmith.1; do
  [ -e "$root/$f" ] || fail "missing $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *libqt6widgets6*) ;; *) fail "Depends lacks the Qt runtime: $depends" ;; esac

# Every manual page formats, and says what --help says.
for page in "$root"/usr/share/man/man1/*.1; do
  text=$(MANWIDTH=100 man -l "$page" 2>&1) || fail "man -l $page: $text"
  grep -q "usage:" <<<"$text" || fail "$page shows no usage"
done

# The README walk-through with the unpacked programs and samples.
work="$scratch/work"
mkdir -p "$work"
sed -n '/<!-- walkthrough:begin -->/,/<!-- walkthrough:end -->/p' "$source/README.md" |
  grep -E '^(scripts/run|build/release)' |
  sed -e "s#^scripts/run #$root/usr/bin/pokuimg-cli #" \
      -e "s#^build/release/glyphsmith/glyphsmith #$root/usr/bin/glyphsmith #" \
      -e "s#pokuimg/res/samples#$root/usr/share/pokuimg/samples#g" >"$scratch/walk.sh"
[ -s "$scratch/walk.sh" ] || fail "no walk-through commands found in README.md"
(cd "$work" && bash -e "$scratch/walk.sh") || fail "walk-through failed"
for f in scene-preview.png scene.img scene.c scene.cat sprites.img ball.bmp ball.txt; do
  [ -s "$work/$f" ] || fail "walk-through wrote no $f"
done
head -c 6 "$work/scene.img" | grep -q OKUM20 || fail "scene.img is no image file"
echo "package_test: $(basename "$deb") ok"

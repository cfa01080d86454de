#!/bin/sh
# Makes packaging/windows/zins.ico, the icon of zins.exe (its resource, the
# start-menu entry and Explorer), from the packaged icon: the SVG drawn at
# 16 to 256 pixels, each size stored as a PNG inside the ICO, as Windows
# reads it since Vista. Run it after changing the SVG and commit both.
#   apt-get install -y librsvg2-bin python3
#   tools/icon/make_windows_icon.sh
set -eu
cd "$(dirname "$0")/../.."
svg=packaging/de.zinsberechnungen.Zins.svg
out=packaging/windows/zins.ico
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sizes="16 20 24 32 40 48 64 256"
for size in $sizes; do
  rsvg-convert -w "$size" -h "$size" -o "$tmp/$size.png" "$svg"
done
python3 - "$out" "$tmp" $sizes <<'PY'
import pathlib, struct, sys
out, folder, sizes = sys.argv[1], pathlib.Path(sys.argv[2]), [int(s) for s in sys.argv[3:]]
images = [(folder / f"{size}.png").read_bytes() for size in sizes]
data = struct.pack("<HHH", 0, 1, len(images))  # reserved, type icon, count
at = 6 + 16 * len(images)
for size, png in zip(sizes, images):
    # width and height 0 mean 256; 32 bits a pixel
    data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), at)
    at += len(png)
pathlib.Path(out).write_bytes(data + b"".join(images))
PY
echo "wrote $out"

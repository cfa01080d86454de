#!/bin/sh
# Makes data/icon/zins-icon-64.pam, the window icon built into zins (the
# window manager's _NET_WM_ICON), from the packaged icon: the SVG drawn at
# 64 x 64 pixels, stored as a Netpbm PAM (a short text header, then the
# pixels as R G B A bytes, row by row), which the program reads without an
# image library. Run it after changing the SVG and commit both.
#   apt-get install -y librsvg2-bin imagemagick
#   tools/icon/make_icon.sh
set -eu
cd "$(dirname "$0")/../.."
size=64
svg=packaging/de.zinsberechnungen.Zins.svg
out=data/icon/zins-icon-$size.pam
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w $size -h $size -o "$tmp/icon.png" "$svg"
{
  printf 'P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n' $size $size
  convert "$tmp/icon.png" -depth 8 rgba:-
} >"$tmp/icon.pam"
mv "$tmp/icon.pam" "$out"
echo "wrote $out"

#!/bin/sh
# Makes the web page's PNG icons in web/icons/ from the program's SVG icon
# (packaging/de.zinsberechnungen.Zins.svg) with rsvg-convert (Debian:
# librsvg2-bin). Run it again after a change of the SVG and commit the PNGs.
#   icon-192.png, icon-512.png   the icon as it is, transparent around it
#   icon-maskable-512.png        on black, inside the middle 62 %, so that any
#                                mask a system lays over it (circle, rounded
#                                square) leaves the whole icon visible
#   apple-touch-icon.png         180 px on black (such systems fill
#                                transparent parts themselves)
set -eu
cd "$(dirname "$0")/.."
svg=packaging/de.zinsberechnungen.Zins.svg
out=web/icons
mkdir -p "$out"
rsvg-convert --width 192 --height 192 -o "$out/icon-192.png" "$svg"
rsvg-convert --width 512 --height 512 -o "$out/icon-512.png" "$svg"
rsvg-convert --width 320 --height 320 --page-width 512 --page-height 512 --left 96 --top 96 \
  --background-color '#000000' -o "$out/icon-maskable-512.png" "$svg"
rsvg-convert --width 160 --height 160 --page-width 180 --page-height 180 --left 10 --top 10 \
  --background-color '#000000' -o "$out/apple-touch-icon.png" "$svg"

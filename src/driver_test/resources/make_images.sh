#!/usr/bin/env bash
# Draws the program's images with ImageMagick. The results are committed; run this again only
# after changing a drawing.
set -euo pipefail
cd "$(dirname "$0")/images"

canvas=(-size 32x32 xc:none -strokewidth 2)

# Open: a yellow folder.
convert "${canvas[@]}" -fill '#f2c14e' -stroke '#a07818' \
    -draw 'path "M 3,8 L 12,8 L 14,11 L 29,11 L 29,26 L 3,26 Z"' \
    -fill '#f7d77f' -draw 'path "M 3,14 L 29,14 L 29,26 L 3,26 Z"' open.png

# Arrow up: a green arrow.
convert "${canvas[@]}" -fill '#3a9d3a' -stroke '#1f6b1f' \
    -draw 'path "M 16,3 L 28,16 L 21,16 L 21,29 L 11,29 L 11,16 L 4,16 Z"' arrow_up.png

# Garbage: a grey bin with a lid.
convert "${canvas[@]}" -fill '#9aa3ab' -stroke '#4b545c' \
    -draw 'path "M 8,10 L 24,10 L 22,29 L 10,29 Z"' \
    -draw 'rectangle 5,6 27,9' -draw 'rectangle 13,3 19,6' \
    -strokewidth 1.5 -draw 'line 13,13 13,26' -draw 'line 16,13 16,26' -draw 'line 19,13 19,26' \
    garbage.png

# Add: a green plus.
convert "${canvas[@]}" -fill '#3a9d3a' -stroke '#1f6b1f' \
    -draw 'path "M 13,4 L 19,4 L 19,13 L 28,13 L 28,19 L 19,19 L 19,28 L 13,28 L 13,19 L 4,19 L 4,13 L 13,13 Z"' \
    add.png

# Remove: a red minus.
convert "${canvas[@]}" -fill '#d04040' -stroke '#8b1a1a' -draw 'rectangle 4,13 28,19' remove.png

# Window icon: a till receipt with a blue header, in the usual icon sizes.
convert -size 256x256 xc:none -strokewidth 8 \
    -fill '#2f6fb3' -stroke '#1d4673' -draw 'roundrectangle 16,16 240,240 36,36' \
    -fill white -stroke none -draw 'path "M 72,48 L 184,48 L 184,212 L 170,200 L 156,212 L 142,200 L 128,212 L 114,200 L 100,212 L 86,200 L 72,212 Z"' \
    -stroke '#2f6fb3' -strokewidth 10 \
    -draw 'line 92,84 164,84' -draw 'line 92,116 164,116' -draw 'line 92,148 140,148' \
    -define icon:auto-resize=256,48,32,16 tillo_t.ico

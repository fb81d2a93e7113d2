#!/bin/sh
# Renders the hand-drawn SVGs in resources/art/ to the PNGs (and the Windows
# icon) in resources/img/, and the program icon for the Linux icon theme. The
# build only uses the committed results, so run this after touching any
# drawing and commit both sides.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
art=$root/resources/art
img=$root/resources/img

apt_install() {
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update && apt-get install -y --no-install-recommends "$@"
    else
        sudo apt-get update && sudo apt-get install -y --no-install-recommends "$@"
    fi
}

command -v rsvg-convert >/dev/null 2>&1 || apt_install librsvg2-bin
# The text in the logos and help pictures is set in DejaVu Sans.
fc-list 2>/dev/null | grep -q 'DejaVuSans' || apt_install fonts-dejavu-core

# Prefer ImageMagick 7; otherwise call IM6 by full path, since another
# "convert" earlier in PATH need not be ImageMagick.
if command -v magick >/dev/null 2>&1; then
    im=magick
elif [ -x /usr/bin/convert ]; then
    im=/usr/bin/convert
else
    apt_install imagemagick
    im=/usr/bin/convert
fi

mkdir -p "$img"

# name  width  height   (pixels written; icons at 2x-3x their size on screen)
sizes='
arrow            40  20
borrador         64  64
borrahelp       310 260
checked          64  64
checkedb         64  64
clear            64  64
closeboard       64  64
closehelp       145  62
compartir        64  64
cursor           64  64
delete           64  64
deshacer         64  64
dezurezedizired 256 256
editing          64  64
help             64  64
icoboard         64  64
imagen           64  64
imghelp         360 260
import           96  96
lapiz            64  64
leftarrow        64  64
linea            64  64
linehelp        310 250
logobrandb      320  80
logobrandw      320  80
menuhelp         45 270
newproject       96  96
pencilhelp      330 300
postithelp      330 300
prehelp         255  62
rehacer          64  64
rightarrow       64  64
saveas           64  64
settings         64  64
switch           64  64
tablobanner     390  58
tablobannerw    390  58
tablodoc         96  96
tabloupdater    110 110
texto            64  64
unchecked        64  64
update           64  64
user             64  64
'

echo "$sizes" | while read -r name w h; do
    [ -n "$name" ] || continue
    rsvg-convert -w "$w" -h "$h" -o "$img/$name.png" "$art/$name.svg"
done

# Every drawing must have a row above, or it would silently go unrendered.
for svg in "$art"/*.svg; do
    name=$(basename "$svg" .svg)
    echo "$sizes" | grep -q "^$name " || { echo "no size for $name.svg" >&2; exit 1; }
done

# Windows icon: each size drawn from the vector, not shrunk from 256 px, so the
# small ones stay crisp.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
layers=
for s in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$s" -h "$s" -o "$tmp/icon$s.png" "$art/dezurezedizired.svg"
    layers="$layers $tmp/icon$s.png"
done
# shellcheck disable=SC2086  # one argument per layer
"$im" $layers "$img/dezurezedizired.ico"

# Decoded copies (PAM, 8-bit RGBA) of what the home window shows as it opens: its banner, its
# buttons' icons and the window icon's layers up to 48 px. Reading them needs no PNG decoding and
# no icon plugin at start; the tests hold each equal to its source.
decoded=$img/decoded
mkdir -p "$decoded"
for name in tablobanner icoboard settings help newproject import; do
    "$im" "$img/$name.png" -alpha on -depth 8 PAM:"$decoded/$name.pam"
done
# The window icon's copies are taken from the icon file's own layers (its first four).
layer=0
for s in 16 24 32 48; do
    "$im" "$img/dezurezedizired.ico[$layer]" -alpha on -depth 8 PAM:"$decoded/dezurezedizired-$s.pam"
    layer=$((layer + 1))
done

# Desktop icon theme of the Linux install: the same drawing at the sizes menus and docks ask for.
hicolor=$root/resources/linux/icons/hicolor
for s in 16 24 32 48 64 128 256; do
    mkdir -p "$hicolor/${s}x$s/apps"
    rsvg-convert -w "$s" -h "$s" -o "$hicolor/${s}x$s/apps/tablora.png" "$art/dezurezedizired.svg"
done

set -- "$img"/*.png "$img"/*.ico "$decoded"/*
echo "rendered $# files into $img and the program icon into $hicolor"

#!/bin/sh
# Draws the toolkit's icons with ImageMagick 6 (run once by hand; the build embeds the
# files, not this script). Each file has the pixel size and PNG colour type its getter
# documents in OvEmbeddedIcons.h.
set -eu
cd "$(dirname "$0")"
IM=${IM:-convert-im6.q16}

rgba="PNG32:"; rgb="PNG24:"; pal="PNG8:"
grey16="-define png:color-type=4 -define png:bit-depth=16"
rgba16="-define png:color-type=6 -define png:bit-depth=16"

# List icons.
$IM -size 16x16 xc:none -fill '#f2f2f2' -stroke '#9a9a9a' -draw 'rectangle 1,1 14,14' \
    -stroke '#1f9a2e' -strokewidth 2 -fill none -draw 'polyline 4,8 7,11 12,4' ${rgba}ei.png
$IM -size 16x16 xc:none -fill '#f2f2f2' -stroke '#9a9a9a' -draw 'rectangle 1,1 14,14' \
    -stroke '#c81e1e' -strokewidth 2 -fill none -draw 'polyline 4,8 7,11 12,4' ${pal}ei-checked-out.png
$IM -size 18x18 xc:none -fill '#e6e6e6' -stroke '#707070' -draw 'polygon 3,1 11,1 15,5 15,16 3,16' \
    -fill '#303030' -stroke none -draw 'rectangle 4,2 10,4' -fill '#b0b0b0' -draw 'polygon 11,1 11,5 15,5' \
    $grey16 objfunc-marked.png
$IM -size 240x240 xc:white -fill none -stroke '#c8c8c8' -strokewidth 14 -draw 'circle 120,120 120,40' \
    -fill '#dcdcdc' -stroke none -draw 'circle 120,120 120,95' -colors 8 binary-placeholder.gif

# Kind icons, 18 x 18, 16 bit.
$IM -size 18x18 xc:none -fill '#d0d0d0' -stroke '#606060' -draw 'rectangle 3,2 9,12' -draw 'rectangle 8,3 14,13' \
    -fill '#606060' -draw 'rectangle 4,14 13,16' $grey16 kind-publication.png
$IM -size 18x18 xc:none -fill '#eeeeee' -stroke '#b0b0b0' -draw 'rectangle 0,1 17,16' \
    -fill '#c0c0c0' -stroke '#505050' -draw 'rectangle 2,4 8,13' -draw 'rectangle 9,4 15,13' $grey16 kind-instance-group.png
$IM -size 18x18 xc:none -fill '#e0e0e0' -stroke '#707070' -draw 'rectangle 3,1 14,16' \
    -stroke '#404040' -draw 'line 5,5 12,5' -draw 'line 5,8 12,8' -draw 'line 5,11 10,11' $rgba16 kind-instance-pub.png
$IM -size 18x18 xc:none -fill '#e0e0e0' -stroke '#707070' -draw 'rectangle 3,1 14,16' \
    -fill '#303030' -stroke none -draw 'rectangle 4,2 13,5' $grey16 kind-objfunc.png
$IM -size 18x18 xc:none -fill '#f4e8c8' -stroke '#8a7040' -draw 'roundrectangle 2,2 15,15 3,3' \
    -stroke '#d02020' -strokewidth 2 -fill none -draw 'polyline 5,9 8,12 13,5' $rgba16 kind-task.png
$IM -size 18x18 xc:none -fill '#f0f0f0' -stroke '#606060' -draw 'rectangle 2,1 15,16' \
    -fill '#404040' -stroke none -draw 'rectangle 3,2 14,4' -fill '#909090' -draw 'rectangle 3,6 8,10' \
    -draw 'rectangle 10,6 14,7' -draw 'rectangle 10,9 14,10' -draw 'rectangle 3,12 14,13' $grey16 kind-other.png

# Button sets: normal, over (a frame), pressed (a sunken frame).
button() { # name size colour drawing type
    $IM -size "$2" xc:none -fill "$3" -stroke none -draw "$4" "$5$1.png"
    $IM -size "$2" xc:none -fill none -stroke '#3070d0' -draw "roundrectangle 0,0 $6 4,4" \
        -fill "$3" -stroke none -draw "$4" "${7:-$5}$1-over.png"
    $IM -size "$2" xc:none -fill '#d8d8d8' -stroke '#808080' -draw "rectangle 0,0 $6" \
        -fill "$3" -stroke none -draw "$4" "${7:-$5}$1-down.png"
}
button first-page 32x32 '#2060c0' 'rectangle 8,8 10,23 polygon 24,8 24,23 12,16' $rgba 31,31
button last-page 32x32 '#2060c0' 'rectangle 21,8 23,23 polygon 8,8 8,23 20,16' $rgba 31,31
button next-page 32x32 '#2060c0' 'polygon 11,8 11,23 22,16' $rgba 31,31
button previous-page 32x32 '#2060c0' 'polygon 21,8 21,23 10,16' $rgba 31,31
button green-arrow-left 16x16 '#20a030' 'polygon 11,3 11,12 4,8' $rgba 15,15 $rgb
button green-arrow-right 16x16 '#20a030' 'polygon 4,3 4,12 11,8' $rgba 15,15 $rgb
$IM -size 22x22 xc:none -fill none -stroke '#2060c0' -strokewidth 2 -draw 'arc 4,4 18,18 200,340' \
    -draw 'arc 4,4 18,18 20,160' -fill '#2060c0' -stroke none -draw 'polygon 16,3 19,9 13,8 polygon 6,19 3,13 9,14' \
    ${rgba}refresh.png
$IM ${rgba}refresh.png -fill none -stroke '#6090d0' -draw 'roundrectangle 0,0 21,21 4,4' ${rgba}refresh-over.png
$IM ${rgba}refresh.png -fill none -stroke '#707070' -strokewidth 2 -draw 'roundrectangle 1,1 20,20 4,4' ${rgba}refresh-down.png
button trash 30x13 '#707070' 'rectangle 11,3 18,11 rectangle 10,1 19,2' $rgba 29,12

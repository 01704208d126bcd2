#!/usr/bin/env bash
# make_corpus.sh OUTDIR
# Makes the GIF test corpus with ImageMagick (an encoder independent of ours): interlaced images of odd heights,
# every colour-table size, tiny and odd sizes, local colour tables, transparency, each disposal, loop blocks, and two
# large animations for the benchmarks. Deterministic: fixed seeds.
set -euo pipefail
out=${1:?usage: make_corpus.sh OUTDIR}
mkdir -p "$out"
cd "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -seed 7 -size 160x120 plasma:fractal "$tmp/plasma.png"

# Interlaced, heights 1 to 17 (some passes empty).
for h in 1 2 3 4 5 7 8 9 17 33; do
    convert "$tmp/plasma.png" -resize "13x${h}!" -colors 16 -interlace GIF "il_h${h}.gif"
done
# Every colour-table size: 1- to 8-bit codes.
for c in 2 4 8 16 32 64 128 256; do
    convert "$tmp/plasma.png" -resize 37x23! +dither -colors "$c" "bits_${c}.gif"
done
# Tiny and odd sizes.
for s in 1x1 1x9 9x1 3x5 257x3; do
    convert "$tmp/plasma.png" -resize "${s}!" -colors 8 "tiny_${s}.gif"
done
# A picture big enough to fill the LZW table many times (clears at 4096).
convert "$tmp/plasma.png" -resize 640x480! -colors 256 "big_256.gif"
convert "$tmp/plasma.png" -resize 640x480! -colors 256 -interlace GIF "big_256_il.gif"

# Animations: frames with their own palettes (local tables), transparency, each disposal, a loop block.
for i in 0 1 2 3; do
    convert "$tmp/plasma.png" -resize 48x32! -modulate 100,100,$((60 + 30 * i)) -colors $((4 << i)) "$tmp/f$i.gif"
done
convert -delay 7 -loop 3 "$tmp"/f[0-3].gif "anim_local_tables.gif"
for d in Undefined None Background Previous; do
    convert -delay 12 -loop 0 -dispose "$d" "$tmp"/f[0-3].gif "anim_dispose_${d}.gif"
done
convert -size 40x30 xc:none -fill red -draw "circle 20,15 20,5" "transparent.gif"
convert -delay 5 -dispose Background -size 40x30 \
    \( xc:none -fill blue -draw "rectangle 2,2 20,20" \) \
    \( xc:none -fill green -draw "circle 25,15 25,5" \) \
    \( xc:none -fill red -draw "rectangle 10,10 39,29" \) "anim_transparent.gif"
convert -delay 10 -loop 1 "$tmp"/f[0-3].gif -coalesce -layers OptimizeTransparency "anim_optimized.gif"
convert -delay 4 "$tmp"/f[0-3].gif -coalesce -layers Optimize "anim_optimize_frames.gif"

# The large animation for the benchmark: 48 frames of 480 x 360, 256 colours.
convert "$tmp/plasma.png" -resize 480x360! "$tmp/big.png"
frames=()
for i in $(seq 0 47); do
    frames+=( \( "$tmp/big.png" -roll +$((i * 10))+$((i * 7)) \) )
done
convert -delay 4 -loop 0 "${frames[@]}" -colors 256 "large_animation.gif"

# The long animation for the whole-process benchmark: 60 frames of 640 x 480, one 256-colour table.
convert "$tmp/plasma.png" -resize 640x480! +dither -colors 256 "$tmp/big640.png"
frames=()
for i in $(seq 0 59); do
    frames+=( \( "$tmp/big640.png" -roll +$((i * 11))+$((i * 5)) \) )
done
convert -delay 4 -loop 0 "${frames[@]}" +dither -colors 256 "big_anim.gif"

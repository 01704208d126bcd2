#!/usr/bin/env bash
# Makes every sound of the client from scratch: effects and the background loop
# with sox, spoken clips with espeak-ng's Mandarin voice. Output: mono 16-bit
# WAV at 16 kHz under resources/sounds/{music,pk,qintar}, which the build copies
# to the program folder layout (games/common/...).
#
# Run: tools/sounds/make_sounds.sh   (needs sox and espeak-ng)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/resources/sounds
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/music" "$out/pk" "$out/qintar"

fmt=(-r 16000 -c 1 -b 16 -e signed-integer)

# note NAME DURATION PITCH [GAIN]: one plucked note, with a short fade.
note() {
  sox -R -n "${fmt[@]}" "$work/$1.wav" synth "$2" pluck "$3" fade 0 "$2" 0.08 gain "${4:--6}"
}

# speak OUT PINYIN VARIANT PITCH SPEED: a spoken clip, trimmed and normalised.
speak() {
  espeak-ng -v "cmn-latn-pinyin+$3" -p "$4" -s "$5" -w "$work/raw.wav" "$2"
  sox -R "$work/raw.wav" "${fmt[@]}" "$1" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse norm -3
}

# --- music: the background loop, a pentatonic tune over a soft drone (8 s) ---
i=0
for n in D4 F#4 A4 B4 A4 F#4 E4 D4 E4 F#4 A4 D5 B4 A4 F#4 E4; do
  note "m$i" 0.5 "$n" -9
  i=$((i + 1))
done
sox -R $(for k in $(seq 0 15); do echo "$work/m$k.wav"; done) "$work/tune.wav"
sox -R -n "${fmt[@]}" "$work/drone.wav" synth 8 sine D3 sine A3 tremolo 0.5 30 gain -24
sox -R -m "$work/tune.wav" "$work/drone.wav" "$out/music/majiang.wav" fade 0.02 8 0.3 norm -6

# unused by the client but named among its sounds: short table noises
sox -R -n "${fmt[@]}" "$out/music/dapai.wav" synth 0.08 brownnoise fade 0 0.08 0.06 norm -6
sox -R -n "${fmt[@]}" "$out/music/qupai.wav" synth 0.12 pinknoise highpass 1500 fade 0 0.12 0.1 norm -8
sox -R -n "${fmt[@]}" "$out/music/xipai.wav" synth 0.6 pinknoise highpass 2000 tremolo 18 90 fade 0.05 0.6 0.2 norm -8
sox -R -n "${fmt[@]}" "$out/music/zhise.wav" synth 0.3 brownnoise tremolo 25 80 fade 0 0.3 0.15 norm -8
# the play countdown warning: a short double tick
sox -R -n "${fmt[@]}" "$work/tick.wav" synth 0.06 sine 1760 fade 0 0.06 0.04
sox -R -n "${fmt[@]}" "$work/gap.wav" trim 0 0.08
sox -R "$work/tick.wav" "$work/gap.wav" "$work/tick.wav" "$out/music/tishi.wav" norm -4

# --- pk: the table's effect sounds ---
# deal: a riffle of cards
sox -R -n "${fmt[@]}" "$out/pk/sys010.wav" synth 0.7 pinknoise highpass 1800 tremolo 30 95 fade 0.02 0.7 0.25 norm -6
# a card raised / lowered: two small clicks, the lower one darker
sox -R -n "${fmt[@]}" "$out/pk/sys020.wav" synth 0.05 sine 1400 fade 0 0.05 0.04 norm -6
sox -R -n "${fmt[@]}" "$out/pk/sys030.wav" synth 0.05 sine 900 fade 0 0.05 0.04 norm -7
# a play: cards slapped on the felt
sox -R -n "${fmt[@]}" "$out/pk/sys070.wav" synth 0.12 brownnoise lowpass 2500 fade 0 0.12 0.1 norm -4
# a decision button: a small gong
sox -R -n "${fmt[@]}" "$out/pk/sys080.wav" synth 0.6 sine 220 sine 331 fade 0 0.6 0.55 norm -6
# the hint: a rising chime
note c1 0.15 E5 -6
note c2 0.25 B5 -6
sox -R "$work/c1.wav" "$work/c2.wav" "$out/pk/sys110.wav" norm -6

# --- qintar: the game's own sounds ---
note w1 0.15 D5; note w2 0.15 F#5; note w3 0.15 A5; note w4 0.5 D6
sox -R "$work/w1.wav" "$work/w2.wav" "$work/w3.wav" "$work/w4.wav" "$out/qintar/win.wav" norm -4
note l1 0.25 A4; note l2 0.25 F4; note l3 0.6 D4
sox -R "$work/l1.wav" "$work/l2.wav" "$work/l3.wav" "$out/qintar/lose.wav" norm -5
# the guard shows his sword: a swoosh and a ring
sox -R -n "${fmt[@]}" "$work/swoosh.wav" synth 0.25 pinknoise bandpass 3000 1000h fade 0.1 0.25 0.1
sox -R -n "${fmt[@]}" "$work/ring.wav" synth 0.6 sine 2637 sine 3520 fade 0 0.6 0.55 gain -10
sox -R "$work/swoosh.wav" "$work/ring.wav" "$out/qintar/liangjian.wav" norm -4
# enthronement, revolt and kick: a gong or drum with the spoken word
sox -R -n "${fmt[@]}" "$work/gong.wav" synth 1.0 sine 110 sine 165 sine 247 fade 0 1.0 0.9 gain -6
speak "$work/dengji_v.wav" "deng1 ji1" m3 40 130
sox -R "$work/gong.wav" "$work/dengji_v.wav" "$out/qintar/dengji.wav" norm -3
sox -R -n "${fmt[@]}" "$work/drum.wav" synth 0.25 sine 80 fade 0 0.25 0.2 gain -3
speak "$work/fan_v.wav" "zao4 fan3 la"  m1 55 150
sox -R "$work/drum.wav" "$work/drum.wav" "$work/fan_v.wav" "$out/qintar/fan.wav" norm -3
sox -R -n "${fmt[@]}" "$work/thump.wav" synth 0.15 brownnoise lowpass 400 fade 0 0.15 0.12 gain 3
speak "$work/ti_v.wav" "ti1 ni3" m2 50 160
sox -R "$work/thump.wav" "$work/ti_v.wav" "$out/qintar/ti.wav" norm -3

# --- the ten voice clips of the canned phrases: v 27 <code> <sex><kind> a 0 ---
# Every phrase of the spoken list plays the speaker's one clip, so it says a
# cheer that fits any of them. Female voices (sex 0, kind 2), male (sex 1, kind 3).
codes=(10 20 30 40 50)
fpitch=(70 78 62 85 74); fvar=(f1 f2 f3 f4 f5)
mpitch=(35 45 28 50 40); mvar=(m1 m2 m3 m4 m5)
for k in 0 1 2 3 4; do
  speak "$out/qintar/v27${codes[$k]}02a0.wav" "hei1 hei1, hao3 pai2 a" "${fvar[$k]}" "${fpitch[$k]}" 150
  speak "$out/qintar/v27${codes[$k]}13a0.wav" "hei1 hei1, hao3 pai2 a" "${mvar[$k]}" "${mpitch[$k]}" 150
done

du -sh "$out"

// The mixing of the sound service, free of the device: the playing sounds,
// each at its volume, summed into one buffer of 16-bit samples in the
// device's format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qintar {

// The mixer's volume scale: 0 (silent) to full.
constexpr int kMixMaxVolume = 128;

// One sound as the mixer plays it: its samples in the device's format, the
// next one to play, and how it plays. The samples belong to the caller.
struct MixChannel {
    std::span<const std::int16_t> samples;
    std::size_t position = 0;
    bool looping = false;  // from the start again at the end, for ever
    bool playing = false;
    int volume = kMixMaxVolume;  // 0 to kMixMaxVolume
};

// Fills `out` with the playing channels summed, each sample scaled by its channel's volume, the sum held to the
// 16-bit range; silence where none plays. Each playing channel moves on by what it gave: a looping one goes on from
// its start without a gap, one played once stops at its end.
void MixChannels(std::span<std::int16_t> out, std::span<MixChannel> channels);

// The mixer's volume for an attenuation in hundredths of a decibel (0 or less: 0 is full volume).
int MixerVolumeFromHundredthsDb(int hundredths);

}  // namespace qintar

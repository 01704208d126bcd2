/*
 * Mixes the deck's channels into the device's 16-bit buffers and keeps the deck's running state.
 * Fill sums each playing channel, scaled by its volume, into a 32-bit scratch of 1024 samples at a
 * time, then clamps. While paused it writes silence and moves no channel on. Fill counts buffers
 * in a row with nothing playing, and Run resets that count.
 */
#include "services/sound_mix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace qintar {

namespace {

// Adds what the channel gives into sum; sum.size() samples at most.
void MixOne(std::span<std::int32_t> sum, MixChannel& c) {
    std::size_t done = 0;
    while (c.playing && done < sum.size()) {
        if (c.position >= c.samples.size()) {
            // A one-shot clip ends here; an empty looping clip also stops, since rewinding it
            // would never move done on.
            if (!c.looping || c.samples.empty()) break;
            c.position = 0;
        }
        const std::size_t n = std::min(sum.size() - done, c.samples.size() - c.position);
        const std::int16_t* from = c.samples.data() + c.position;
        // Linear scale: at half of kMixMaxVolume, a sample of 1000 adds 500.
        for (std::size_t i = 0; i < n; ++i) sum[done + i] += from[i] * c.volume / kMixMaxVolume;
        done += n;
        c.position += n;
    }
    if (!c.looping && c.position >= c.samples.size()) c.playing = false;
}

}  // namespace

void MixChannels(std::span<std::int16_t> out, std::span<MixChannel> channels) {
    // Summed wide, then held to 16 bits once: two loud sounds together clip, they do not wrap.
    constexpr std::int32_t low = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t high = std::numeric_limits<std::int16_t>::max();
    std::array<std::int32_t, 1024> sum;
    for (std::size_t at = 0; at < out.size(); at += sum.size()) {
        const std::span<std::int32_t> part(sum.data(), std::min(sum.size(), out.size() - at));
        std::fill(part.begin(), part.end(), 0);
        for (MixChannel& c : channels) MixOne(part, c);
        for (std::size_t i = 0; i < part.size(); ++i)
            out[at + i] = static_cast<std::int16_t>(std::clamp(part[i], low, high));
    }
}

bool MixDeck::AnyPlaying() const {
    return std::any_of(channels_.begin(), channels_.end(), [](const MixChannel& c) { return c.playing; });
}

void MixDeck::Fill(std::span<std::int16_t> out) {
    if (!running_) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        return;
    }
    // Taken before mixing, so the buffer in which the last sound ends still counts as playing.
    const bool playing = AnyPlaying();
    MixChannels(out, channels_);
    silentBuffers_ = playing ? 0 : silentBuffers_ + 1;
}

void MixDeck::Run() {
    running_ = true;
    silentBuffers_ = 0;
}

void MixDeck::Pause() { running_ = false; }

// True only when paused while a channel plays, the case that needs the device opened again.
bool MixDeck::MustRun() const { return !running_ && AnyPlaying(); }

int MixerVolumeFromHundredthsDb(int hundredths) {
    if (hundredths >= 0) return kMixMaxVolume;
    // A value of -800 gives 10^-0.4, about 0.398 of kMixMaxVolume.
    const double gain = std::pow(10.0, hundredths / 2000.0);
    return static_cast<int>(std::lround(gain * kMixMaxVolume));
}

}  // namespace qintar

// The mixing of the sound service, free of the device: the playing sounds,
// each at its volume, summed into one buffer of 16-bit samples in the
// device's format; and when the device has to run.
#pragma once

#include <array>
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

// The channels of the service: the main buffer (the background loop or an effect), then the five voice slots.
constexpr int kMainChannel = 0;
constexpr int kFirstVoiceChannel = 1;
constexpr int kVoiceSlots = 5;
constexpr int kMixChannels = kFirstVoiceChannel + kVoiceSlots;

// The channels as the device plays them, and whether the device has to run: it runs while a sound plays and pauses
// once it has played kSilentBuffersBeforePause buffers of silence after the last one, so what it still held of that
// sound has been heard. From the moment the device is told to pause until it runs again, the buffers it asks for
// are silence and no channel moves on: a sound started meanwhile plays from its first sample once it runs again,
// and none is cut off by the pause. Shared by the window thread, the device's thread and the thread that pauses and
// resumes the device: the caller holds one lock around every call.
class MixDeck {
public:
    static constexpr int kSilentBuffersBeforePause = 2;

    MixChannel& Channel(int k) { return channels_[static_cast<std::size_t>(k)]; }
    const MixChannel& Channel(int k) const { return channels_[static_cast<std::size_t>(k)]; }

    // After a channel was started: the silence before it no longer counts toward a pause.
    void Started() { silentBuffers_ = 0; }

    // The device's next buffer: the channels mixed while it runs, silence otherwise.
    void Fill(std::span<std::int16_t> out);

    // The device runs, or pauses: from now on Fill gives silence and moves nothing on.
    void Run();
    void Pause();
    bool Running() const { return running_; }

    // A running device has played out its silence: it may pause.
    bool MayPause() const { return running_ && silentBuffers_ >= kSilentBuffersBeforePause; }
    // A paused device has a sound to play: it must run again.
    bool MustRun() const;

private:
    bool AnyPlaying() const;

    std::array<MixChannel, kMixChannels> channels_{};
    bool running_ = false;
    int silentBuffers_ = 0;  // buffers mixed in a row with no channel playing
};

}  // namespace qintar

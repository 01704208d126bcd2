// The session's sound port over the sound service; paths relative to the
// program folder resolve against the folder of the executable.
#pragma once

#include "services/sound.h"
#include "session/ports.h"

namespace qintar {

class TableSound final : public SoundPort {
public:
    // switches: the program's, read here and never changed.
    explicit TableSound(const SoundSwitchState& switches) : switches_(switches) {}
    bool SoundDeviceOn() const override;
    bool SoundOn() const override;
    void PlayWave(const std::string& path, bool looping) override;
    void SetWaveVolume(int volume) override;

private:
    const SoundSwitchState& switches_;
};

}  // namespace qintar

// The session's sound port over the sound service; paths relative to the
// program folder resolve against the folder of the executable.
#pragma once

#include "session/ports.h"

namespace qintar {

class TableSound final : public SoundPort {
public:
    bool SoundDeviceOn() const override;
    bool SoundOn() const override;
    void PlayWave(const std::string& path, bool looping) override;
    void SetWaveVolume(int volume) override;
};

}  // namespace qintar

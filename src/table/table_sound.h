// The session's sound port over the sound service; paths relative to the
// program folder resolve against the service's program folder.
#pragma once

#include "services/sound.h"
#include "session/ports.h"

namespace qintar {

class TableSound final : public SoundPort {
public:
    // Its switches are read here and never changed.
    explicit TableSound(SoundService& sound) : sound_(sound) {}
    bool SoundDeviceOn() const override;
    bool SoundOn() const override;
    void PlayWave(const std::string& path, bool looping) override;
    void SetWaveVolume(int volume) override;

private:
    SoundService& sound_;
};

}  // namespace qintar

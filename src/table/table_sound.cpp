/*
 * Forwards the session's sound port to the sound service, reading its switches and prefixing wave
 * paths with the program folder and a slash.
 */
#include "table/table_sound.h"

namespace qintar {

bool TableSound::SoundDeviceOn() const { return sound_.Switches().SoundDeviceOn; }

bool TableSound::SoundOn() const { return sound_.Switches().SoundOn; }

void TableSound::PlayWave(const std::string& path, bool looping) {
    sound_.PlayWave(sound_.ProgramFolder() + QLatin1Char('/') + QString::fromStdString(path), looping);
}

void TableSound::SetWaveVolume(int volume) { sound_.SetWaveVolume(volume); }

}  // namespace qintar

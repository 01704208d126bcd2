#include "table/table_sound.h"

#include "services/sound.h"

#include <QCoreApplication>

namespace qintar {

bool TableSound::SoundDeviceOn() const { return switches_.SoundDeviceOn; }

bool TableSound::SoundOn() const { return switches_.SoundOn; }

void TableSound::PlayWave(const std::string& path, bool looping) {
    const QString full = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromStdString(path);
    qintar::PlayWave(full, looping ? 1 : 0);
}

void TableSound::SetWaveVolume(int volume) { qintar::SetWaveVolume(volume); }

}  // namespace qintar

// The main sound's volume as every caller sets it: the scale runs from 0
// (30 dB down) to this, full volume.
#pragma once

namespace qintar {

constexpr int kFullWaveVolume = 3000;

}  // namespace qintar

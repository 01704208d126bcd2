// The sound service: one main buffer for the background loop and the effect
// sounds (each new sound stops the last), five voice-clip slots, and the
// switches that decide what plays. Failures never reach the caller: at worst
// the client is silent.
#pragma once

#include <QString>

#include <array>

namespace qintar {

// The switches that decide what plays, all on at start-up: one object, the
// program's, handed to those that read or change them. Callers test `SoundOn`
// before effect sounds and `SoundDeviceOn` before the countdown warning;
// `SoundDeviceOn` also goes off when the device fails (InitSound, StartSound).
struct SoundSwitchState {
    bool MusicOn = true;
    bool SoundOn = true;
    bool SoundDeviceOn = true;
};

// Sound paths, filled by `InitSoundPaths`: the background loop, and the two
// folders of the effects and the voices, ending in '/'.
extern QString MusicLoopFile;
extern QString PkSoundDir;
extern QString SoundDir;

// Fills the paths from the program folder (default: the executable's folder).
void InitSoundPaths();
void InitSoundPaths(const QString& programFolder);

// Opens the default output device; on failure `SoundDeviceOn` goes off.
void InitSound(SoundSwitchState& switches);

// The start of the table's sound: opens the device as InitSound does, then plays loopPath on the main buffer for
// ever at full volume. Runs on a thread of its own, so that loading the audio libraries and opening the device
// hold up nothing else; every other call here first waits for it to end (and the switches' `SoundDeviceOn` goes off
// then when the device failed: they must outlive that call).
void StartSound(const QString& loopPath, SoundSwitchState& switches);

// Plays a wave file on the main buffer, once or (looping != 0) for ever. The
// sound playing before is stopped first, even when the new one cannot load.
void PlayWave(const QString& path, int looping);

// Stops the main buffer and rewinds it.
void StopWave();

// Volume of the main buffer: v from 0 (30 dB down) to 3000 (full); other
// values and a missing main buffer do nothing.
void SetWaveVolume(int v);

// Plays a voice clip once on slot 0 to 4 (a view seat), 8 dB down; a new clip
// replaces only the same slot's clip. Any other slot does nothing.
void PlayVoice(const QString& path, int slot);

// Closes the device and frees every buffer (the table window's unload).
void CloseSound();

// SDL's 0-128 volume for an attenuation in hundredths of a decibel (0 or less).
int MixerVolumeFromHundredthsDb(int hundredths);

// What is playing, for the settings window and for tests.
struct SoundStatus {
    bool deviceOpen = false;
    bool mainLoaded = false;   // a main buffer exists
    bool mainPlaying = false;  // it is sounding
    bool mainLooping = false;
    int mainVolume = 0;  // 0-128
    QString mainFile;    // the last file asked for, whether or not it could play
    std::array<bool, 5> voicePlaying{};
    std::array<int, 5> voiceVolume{};
};
SoundStatus CurrentSoundStatus();

}  // namespace qintar

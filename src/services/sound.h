// The sound service: one main buffer for the background loop and the effect
// sounds (each new sound stops the last), five voice-clip slots, and the
// switches that decide what plays. Failures never reach the caller: at worst
// the client is silent.
#pragma once

#include <QString>

#include <array>
#include <memory>

namespace qintar {

// The switches that decide what plays, all on at start-up. Callers test `SoundOn` before effect sounds and
// `SoundDeviceOn` before the countdown warning; `SoundDeviceOn` also goes off when the device fails (Init, Start).
struct SoundSwitchState {
    bool MusicOn = true;
    bool SoundOn = true;
    bool SoundDeviceOn = true;
};

// What is playing, for the settings window and for tests.
struct SoundStatus {
    bool deviceOpen = false;     // a device was found: sounds play
    bool deviceRunning = false;  // it runs: something plays, or played moments ago; otherwise it is paused
    bool mainLoaded = false;     // a main buffer exists
    bool mainPlaying = false;    // it is sounding
    bool mainLooping = false;
    int mainVolume = 0;  // 0-128
    QString mainFile;    // the last file asked for, whether or not it could play
    std::array<bool, 5> voicePlaying{};
    std::array<int, 5> voiceVolume{};
};

// The program's one sound device and what it plays, with the switches and the sound folders. Everything is called
// from the window thread. The device plays 16-bit mono at 16 kHz, the format of every sound the client ships; a
// file in another format is converted once, when it loads. Each voice slot keeps its last clip loaded: a seated
// player's clip is read from disk once, not at every phrase. The device pauses while nothing plays (once the
// silence after the last sound has been played out) and runs again with the next sound, from its first sample.
class SoundService final {
public:
    // programFolder: where the sound folders are found beside; empty, the executable's folder.
    explicit SoundService(const QString& programFolder = QString());
    ~SoundService();  // closes the device
    SoundService(const SoundService&) = delete;
    SoundService& operator=(const SoundService&) = delete;

    SoundSwitchState& Switches();
    const SoundSwitchState& Switches() const;

    // The sound paths from the program folder: the background loop, and the two folders of the effects and the
    // voices, ending in '/'.
    void InitPaths(const QString& programFolder);
    const QString& ProgramFolder() const;
    const QString& MusicLoopFile() const;
    const QString& PkSoundDir() const;
    const QString& SoundDir() const;

    // Opens the default output device; on failure `SoundDeviceOn` goes off.
    void Init();

    // The start of the table's sound: opens the device as Init does, then plays the background loop on the main
    // buffer for ever at full volume. Runs on a thread of its own, so that loading the audio library and opening the
    // device hold up nothing else; every other call first waits for it to end (and takes over its outcome).
    void Start();

    // Plays a wave file on the main buffer, once or for ever. The sound playing before is stopped first, even when
    // the new one cannot load.
    void PlayWave(const QString& path, bool looping);

    // Stops the main buffer and rewinds it.
    void StopWave();

    // Volume of the main buffer: v from 0 (30 dB down) to kFullWaveVolume; other values and a missing main buffer
    // do nothing.
    void SetWaveVolume(int v);

    // Plays a voice clip once on slot 0 to 4 (a view seat), 8 dB down; a new clip replaces only the same slot's
    // clip. Any other slot does nothing.
    void PlayVoice(const QString& path, int slot);

    // Closes the device and frees every buffer (the table window's unload).
    void Close();

    SoundStatus Status();

private:
    struct Mixer;
    std::unique_ptr<Mixer> m_;
};

}  // namespace qintar

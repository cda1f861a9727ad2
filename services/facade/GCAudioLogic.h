#pragma once
// How loud the game may be and how its audio mixes with other applications'.
// The player's music and sound-effects volumes (kept in the user defaults
// under the key prefix) are scaled by a master volume, which the facade
// lowers to 0 while a library screen is up, and silenced while the audio is
// deactivated (an interruption, the application inactive). The music is also
// silent while the session mixes with another application that is playing.
//
// After every change the category rule runs: the ambient category (mixing)
// when the effective music volume is 0, else solo ambient (the game's own
// music silences the others); then the volume callback tells the game to
// read its volumes again. A one-second poll notices another application
// starting or stopping its audio.
//
// The facade keeps one for the life of the process. Main thread only: the
// poll runs on the main queue, interruptions arrive on the notification
// centre's posting thread, which is the main thread.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host/system/AudioSession.h"
#include "platform/host/system/MainQueue.h"
#include "platform/host/system/NotificationCenter.h"
#include "services/facade/AudioLogic.h"
#include "services/facade/Log.h"

class GCAudioLogic final : public iAudioLogic {
public:
    static constexpr double kPollSeconds = 1.0;

    // Reads the stored volumes (1.0 when none is stored), observes the host's
    // audio interruptions, sets the ambient category and starts the poll on
    // the host's main queue. Make it once the key prefix is set.
    GCAudioLogic();
    GCAudioLogic(const GCAudioLogic&) = delete;
    GCAudioLogic& operator=(const GCAudioLogic&) = delete;

    // The effective music volume. Notes whether other audio plays, and logs
    // a debug line when the answer is 0.
    float gameMusicVolume() override;
    // The player's music volume: stored, then the category rule and the
    // callback.
    void setGameMusicVolume(float value) override;
    // The effective sound-effects volume.
    float gameSoundFxVolume() const override;
    void setGameSoundFxVolume(float value) override;

    void activate() override;
    void deactivate() override;

    // The player's own settings, before the master volume and deactivation.
    float musicSetting() const { return _gameMusicVolume; }
    float soundFxSetting() const { return _gameSoundFxVolume; }
    bool deactivated() const { return _deactivated; }

    // 0 while a library screen is up, else 1: the category rule and the
    // callback follow.
    float masterVolume() const override { return _masterVolume; }
    void setMasterVolume(float volume) override;
    // The game's state callback, installed by set-up; called after every
    // change that can alter the volumes or the category.
    void setVolumeCallback(std::function<void()> callback) override { _setVolumeCallback = std::move(callback); }

private:
    // Sets the session's category; a refusal is only logged.
    void setCategory(eAudioCategory category);
    // Ambient when the effective music volume is 0, else solo ambient.
    void applyCategoryRule();
    // The poll's step: when the other-audio flag changed, the category rule
    // and the callback.
    void pollOtherAudio();
    // An interruption's notification: one that began deactivates, one that
    // ended activates; without its type nothing happens.
    void handleAudioInterruption(const sNotification& notification);
    void changed();
    void setDeactivated(bool deactivated, std::string_view verb);

    Log log{"audio"};
    float _masterVolume = 1.0f;
    std::function<void()> _setVolumeCallback;
    float _gameMusicVolume = 1.0f;
    float _gameSoundFxVolume = 1.0f;
    bool _deactivated = false;
    bool _isOtherAudioPlaying = false;
    cObservation mInterruptions;
    cRepeatingTimer mPoll;
};

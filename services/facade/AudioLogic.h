#pragma once
// What the facade needs of the audio logic, which decides how loud the game
// may be: the player's two volumes, the master volume that a library screen
// lowers, whether audio is deactivated (an interruption, the app inactive),
// and the callback that tells the game to read the volumes again.
// cPlainAudioLogic keeps the values without an audio session, for a process
// that has none and for tests. Main thread.

#include <functional>
#include <utility>

class iAudioLogic {
public:
    virtual ~iAudioLogic() = default;

    // The effective music volume, as the game plays it.
    virtual float gameMusicVolume() = 0;
    virtual void setGameMusicVolume(float volume) = 0;
    // The player's own sound-effects setting, before master and deactivation.
    virtual float soundFxSetting() const = 0;
    virtual void setGameSoundFxVolume(float volume) = 0;
    virtual float masterVolume() const = 0;
    virtual bool deactivated() const = 0;
    // Called after every change that can alter the volumes or the category.
    virtual void setVolumeCallback(std::function<void()> callback) = 0;
};

class cPlainAudioLogic : public iAudioLogic {
public:
    float gameMusicVolume() override { return mDeactivated ? 0.0f : mMusic * mMaster; }
    void setGameMusicVolume(float volume) override {
        mMusic = volume;
        Changed();
    }
    float soundFxSetting() const override { return mSoundFx; }
    void setGameSoundFxVolume(float volume) override {
        mSoundFx = volume;
        Changed();
    }
    float masterVolume() const override { return mMaster; }
    bool deactivated() const override { return mDeactivated; }
    void setVolumeCallback(std::function<void()> callback) override { mCallback = std::move(callback); }

    void setMasterVolume(float volume) {
        mMaster = volume;
        Changed();
    }
    void setDeactivated(bool deactivated) {
        mDeactivated = deactivated;
        Changed();
    }

private:
    void Changed() {
        if (mCallback) mCallback();
    }

    float mMusic = 1.0f;
    float mSoundFx = 1.0f;
    float mMaster = 1.0f;
    bool mDeactivated = false;
    std::function<void()> mCallback;
};

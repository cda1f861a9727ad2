#pragma once
// What the facade asks of the audio logic, which decides how loud the game
// may be: the player's two volumes, the master volume that a library screen
// lowers, activation with the application and the callback that tells the
// game to read the volumes again. GCAudioLogic is the one implementation;
// the facade reaches it through this, so the facade's own header needs no
// audio session. Main thread.

#include <functional>

class iAudioLogic {
public:
    virtual ~iAudioLogic() = default;

    // The effective music volume, as the game plays it.
    virtual float gameMusicVolume() = 0;
    virtual void setGameMusicVolume(float value) = 0;
    // The effective sound-effects volume: the player's setting times the
    // master volume, 0 while deactivated.
    virtual float gameSoundFxVolume() const = 0;
    virtual void setGameSoundFxVolume(float value) = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual float masterVolume() const = 0;
    virtual void setMasterVolume(float volume) = 0;
    // Called after every change that can alter the volumes or the category.
    virtual void setVolumeCallback(std::function<void()> callback) = 0;
};

#pragma once
// The user's music library as the game's radio sees it: how many items its
// playlist holds, and playing and pausing them. This platform offers the
// radio no music library, so the host layer answers a count of 0 and never
// plays; tests install a double. Main thread only.

#include <cstdint>

class iUserMusic {
public:
    virtual ~iUserMusic() = default;
    // Items in the playlist; 0 when none is available.
    virtual int32_t Count() const = 0;
    // Starts or continues the playlist, at a random item other than the
    // last when there is a choice.
    virtual void Play() = 0;
    virtual bool IsPlaying() const = 0;
    virtual void Pause() = 0;
};

class cHostUserMusic final : public iUserMusic {
public:
    int32_t Count() const override { return 0; }
    void Play() override {}
    bool IsPlaying() const override { return false; }
    void Pause() override {}
};

class cTestUserMusic final : public iUserMusic {
public:
    int32_t Count() const override { return mCount; }
    void Play() override;
    bool IsPlaying() const override { return mPlaying; }
    void Pause() override { mPlaying = false; }

    void SetCount(int32_t count) { mCount = count; }
    // Plays asked for while there was something to play.
    int32_t Plays() const { return mPlays; }

private:
    int32_t mCount = 0;
    int32_t mPlays = 0;
    bool mPlaying = false;
};

// Routes the calls below to `music`; null brings back the host layer.
void SetUserMusic(iUserMusic* music);

int32_t GetUserMusicCount();
void PlayUserMusic();
bool IsUserMusicPlaying();
void PauseUserMusic();

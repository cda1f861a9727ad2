#pragma once
// The application's audio session: the category that says how its sound
// mixes with other applications', whether another application is playing,
// and the interruptions the system reports. The shell reports interruptions
// (a call, an alarm) and the session posts them on a notification centre as
// the notification kInterruption, whose user info holds the type under
// kInterruptionTypeKey.
//
// cHostAudioSession is the one of this platform: the sound server mixes every
// application's output, so a category change always succeeds and no other
// application is ever reported as playing. cTestAudioSession is the test
// double. Any thread.

#include <atomic>
#include <cstdint>
#include <string_view>

class cNotificationCenter;

enum class eAudioCategory : uint8_t {
    // Mixes with other applications' audio.
    Ambient,
    // Silences other applications' audio; the category of a fresh session.
    SoloAmbient,
};

// The category's name as log lines show it.
std::string_view AudioCategoryName(eAudioCategory category);

enum class eAudioInterruption : uint8_t {
    Ended = 0,
    Began = 1,
};

namespace AudioSessionNotification {

inline constexpr std::string_view kInterruption = "AVAudioSessionInterruptionNotification";
// The type, an unsigned integer: eAudioInterruption's value.
inline constexpr std::string_view kInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";

}  // namespace AudioSessionNotification

// Posts an interruption of that type on the centre.
void PostAudioInterruption(cNotificationCenter& centre, eAudioInterruption type);

class iAudioSession {
public:
    virtual ~iAudioSession() = default;

    virtual eAudioCategory Category() const = 0;
    // False when the category could not be set; the session keeps the one
    // it had.
    virtual bool SetCategory(eAudioCategory category) = 0;
    virtual bool IsOtherAudioPlaying() const = 0;
};

class cHostAudioSession final : public iAudioSession {
public:
    eAudioCategory Category() const override { return mCategory.load(); }
    bool SetCategory(eAudioCategory category) override {
        mCategory.store(category);
        return true;
    }
    bool IsOtherAudioPlaying() const override { return false; }

private:
    std::atomic<eAudioCategory> mCategory{eAudioCategory::SoloAmbient};
};

class cTestAudioSession final : public iAudioSession {
public:
    eAudioCategory Category() const override { return mCategory.load(); }
    bool SetCategory(eAudioCategory category) override;
    bool IsOtherAudioPlaying() const override { return mOtherAudioPlaying.load(); }

    void SetOtherAudioPlaying(bool playing) { mOtherAudioPlaying.store(playing); }
    // While set, every category change fails.
    void SetCategoryFails(bool fails) { mCategoryFails.store(fails); }
    // Category changes asked for, failed ones included.
    uint32_t CategoryRequests() const { return mCategoryRequests.load(); }

private:
    std::atomic<eAudioCategory> mCategory{eAudioCategory::SoloAmbient};
    std::atomic<bool> mOtherAudioPlaying{false};
    std::atomic<bool> mCategoryFails{false};
    std::atomic<uint32_t> mCategoryRequests{0};
};

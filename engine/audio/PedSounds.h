#pragma once
// Ped sounds and speech: short voice lines chosen at random from categories
// of effects samples, never repeating a recent line and paced per category,
// on two speech channels; pain, death, step, shout, hurt and vehicle-entry
// sounds; the player's breathing; and the police's call after a wanted
// level drops. Everything plays through the ped's sound record, so it is
// positional and follows the ped.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/foundation/FixedMath.h"

class cEntity;
class cPed;
class cSoundManager;
struct sSoundFrame;

class cPedSounds {
public:
    static constexpr int32_t kCategoryCount = 26;
    static constexpr int32_t kChannelCount = 2;
    static constexpr int32_t kChannelMilliseconds = 2000;

    // Definitions.
    static constexpr int32_t kSpeechDefinition = 60;
    static constexpr int32_t kPainDefinition = 113;
    static constexpr int32_t kDeathCryDefinition = 153;
    static constexpr int32_t kFallInWaterDefinition = 116;
    static constexpr int32_t kFallOnLandDefinition = 25;
    static constexpr int32_t kStepDefinition = 125;
    static constexpr int32_t kHurtDefinition = 130;
    static constexpr int32_t kEnterVehicleDefinition = 62;
    static constexpr int32_t kPoliceEntryDefinition = 155;
    static constexpr int32_t kPoliceCallDefinition = 151;
    static constexpr int32_t kWeaponTableDefinition = 93;
    static constexpr int32_t kSprayDefinition = 114;
    static constexpr int32_t kWeaponTableRows = 20;

    struct sVoiceEntry {
        int16_t first = 0;
        int16_t count = 0;
    };
    struct sPacing {
        uint32_t gap = 0;       // since the ped's last line
        uint32_t random = 0;    // extra cooldown drawn at random
        uint32_t same = 0;      // before the ped repeats the category
        uint32_t base = 0;      // cooldown of the category
    };
    struct sChannel {
        uint8_t active = 0;
        uint16_t record = 0;
        const cPed* ped = nullptr;
        const cEntity* owner = nullptr;
        int32_t slot = -1;
        int32_t category = 0;
        int32_t sample = -1;
        uint64_t endTime = 0;
        uint8_t fromPed = 0;
    };
    template <std::size_t N>
    struct sRing {
        std::array<int32_t, N> samples{};
        uint32_t write = 0;
        void Clear() {
            samples.fill(-1);
            write = 0;
        }
        bool Holds(int32_t sample) const {
            for (int32_t held : samples) {
                if (held == sample) return true;
            }
            return false;
        }
        void Add(int32_t sample) {
            write = (write + 1) % N;
            samples[write] = sample;
        }
    };

    explicit cPedSounds(cSoundManager& manager);

    // The start-up state: rings and channels empty, countdowns 0, every
    // category allowed.
    void Reset();

    // ===== speech =====
    // True when the line started. Categories outside 0-25 are refused.
    bool PlayPedSpeech(int32_t category, uint16_t record, bool fromPed, int32_t volume, int32_t maxDistance);
    // Stops, on both channels, the lines the ped said itself; keepReactions
    // spares categories 6, 22 and 25.
    void StopPedSpeech(const cPed& ped, bool keepReactions);
    void UpdateSpeechChannels();
    const sChannel& Channel(int32_t index) const { return mChannels[static_cast<std::size_t>(index)]; }

    // ===== ped sounds =====
    void PlayPedPain(const cPed& ped, bool ignoreCooldown, bool fullVolume);
    void PlayPedDeath(const cPed& ped);
    void PlayPedSteps(const cPed& ped);
    void PlayPedShout(uint16_t record);
    void PlayPlayerHurt(uint16_t record);
    void PlayPedEnterVehicle(const cPed& ped, const cEntity& vehicle);
    // The spurt of a wound on the ped's record.
    void PlayPedSpray(uint16_t record);
    // Row 0-19 of the weapon sound table on a record (definition 93); other
    // rows are ignored.
    void PlayWeaponSound(uint16_t record, int32_t row);
    // A shot's hit on the world: weapon kinds 5-9, 13-15 and 18 ricochet 15
    // times in 100. True when one played.
    bool PlayRicochet(int32_t weaponType, const sFixedVector& position);
    // Arms the police call for the drops from 3 to 2 and from 4 to 3.
    void NotifyLevelDrop(int32_t oldLevel, int32_t newLevel);
    // The voice variant of a ped type: 32 stays 32.
    static int32_t PedVoiceVariant(int32_t type);

    // ===== frame =====
    // A ped record's step (non-player peds), the player's step.
    void ProcessPed(uint16_t record, const sSoundFrame& frame);
    void ProcessPlayer(uint16_t record, const sSoundFrame& frame);
    // The alert countdown drops by 1 while positive.
    void CountDownAlert();
    // The ped-sound countdowns of the frame's end.
    void StepCountdowns();

    int32_t AlertCountdown() const { return mAlertCountdown; }
    uint8_t DropKind() const { return mDropKind; }
    int32_t HurtCooldown() const { return mHurtCooldown; }
    uint64_t PainCooldownTime() const { return mPainCooldownTime; }

    static const std::array<std::array<sVoiceEntry, 2>, kCategoryCount>& VoiceTable();

private:
    uint64_t Now() const;
    // The line's sample from the voice table, or -1.
    int32_t ChooseSample(int32_t category, int32_t voiceSet) const;
    bool IsRecentOrPlaying(int32_t sample, bool smallRing) const;
    void NoteSample(int32_t sample, bool smallRing);
    int32_t PlayOnPed(const cPed& ped, int32_t definition, int32_t volume, int32_t maxDistance, uint16_t variant);

    cSoundManager& mManager;
    std::array<sChannel, kChannelCount> mChannels{};
    std::array<uint64_t, kCategoryCount> mNextAllowed{};
    sRing<2> mSmallRing;
    sRing<4> mLargeRing;

    int32_t mBreathingValue = -1;
    uint8_t mBreathingState = 0;
    uint64_t mPainCooldownTime = 0;
    int32_t mLastPainIndex = -1;
    int32_t mStepCountdown = -1;
    int32_t mShoutCountdown = 0;
    int32_t mHurtCooldown = 0;
    int32_t mEntryCooldown = 0;
    int32_t mAlertCountdown = 0;
    uint8_t mDropKind = 0;
};

/*
 * Decides when peds make noise and asks the sound manager to play it. A speech request passes a
 * chain of refusals (switches, the ped's state, pacing times, recently used samples) before it
 * takes a channel, and a refused request leaves the pacing times as they were. Channels remember
 * record, slot and owner, so that UpdateSpeechChannels can free them and StopPedSpeech can find
 * them. The cooldowns belong to this object and not to a ped, so one ped's pain or step delays the
 * next ped's. Some are clock times compared with Now, others are counters that move one call at a
 * time.
 */
#include "engine/audio/PedSounds.h"

#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/CurrentScreen.h"
#include "engine/foundation/RandomStreams.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "platform/base/Clock.h"

namespace {

using tVoiceTable = std::array<std::array<cPedSounds::sVoiceEntry, 2>, cPedSounds::kCategoryCount>;
using tPacingTable = std::array<cPedSounds::sPacing, cPedSounds::kCategoryCount>;

// One row per category and one column per voice set, giving the first sample and the count.
// Category 3 with voice set 0 starts at 75 and has 15 samples, so it draws from 75 to 89. Row
// order matters, because the speech code indexes this table and kPacing with the same category
// number.
constexpr tVoiceTable kVoices = {{
    {{{261, 5}, {261, 5}}},   {{{266, 17}, {266, 17}}}, {{{251, 10}, {251, 10}}}, {{{75, 15}, {60, 15}}},
    {{{37, 16}, {22, 15}}},   {{{37, 16}, {22, 15}}},   {{{241, 10}, {231, 10}}}, {{{288, 10}, {288, 10}}},
    {{{283, 5}, {283, 5}}},   {{{241, 10}, {231, 10}}}, {{{217, 9}, {217, 9}}},   {{{226, 5}, {226, 5}}},
    {{{127, 10}, {127, 10}}}, {{{137, 10}, {137, 10}}}, {{{147, 10}, {147, 10}}}, {{{157, 10}, {157, 10}}},
    {{{167, 10}, {167, 10}}}, {{{177, 10}, {177, 10}}}, {{{187, 10}, {187, 10}}}, {{{197, 10}, {197, 10}}},
    {{{207, 10}, {207, 10}}}, {{{12, 10}, {2, 10}}},    {{{113, 14}, {100, 13}}}, {{{53, 4}, {53, 4}}},
    {{{57, 3}, {57, 3}}},     {{{298, 10}, {231, 10}}},
}};

constexpr cPedSounds::sPacing kLong{9000, 9000, 1000, 9000};
constexpr tPacingTable kPacing = {{
    {3000, 100, 1000, 3000},  {3000, 100, 1000, 9000},   {1000, 100, 1000, 5000}, {9000, 9000, 1000, 9000},
    {10000, 10000, 1000, 5000}, {5000, 5000, 1000, 5000}, {2000, 2, 1000, 2000},   {500, 2, 500, 500},
    {500, 2, 500, 500},       {500, 100, 500, 500},      {3000, 2000, 1000, 9000}, {3000, 2000, 1000, 9000},
    kLong,                    kLong,                     kLong,                   kLong,
    kLong,                    kLong,                     kLong,                   kLong,
    kLong,                    {5000, 7000, 1000, 9000},  {0, 1000, 1000, 2000},   {15000, 5000, 1000, 5000},
    {15000, 5000, 1000, 5000}, {2000, 1000, 1000, 2000},
}};

// Indexed by speech type minus 3, so it covers types 3 to 19 and yields categories 12 to 20. Type
// 5 reads entry 2 and gets category 13.
constexpr std::array<int32_t, 17> kGangRemap = {18, 12, 13, 12, 14, 19, 12, 12, 15, 17, 12, 12, 16, 12, 12, 20, 20};
constexpr int32_t kGangDefault = 12;

// Both pain sets need ten entries, because PlayPedPain draws an index from 0 to 9 for either.
constexpr std::array<int32_t, 10> kPainSetA = {591, 593, 594, 595, 596, 597, 598, 599, 600, 592};
constexpr std::array<int32_t, 10> kPainSetB = {474, 476, 477, 478, 479, 480, 481, 482, 483, 475};

// Repeats weight the draw: the last row gives 4 in two of its four columns, and 9 and 10 in one
// each.
constexpr std::array<std::array<int32_t, 4>, 5> kVoiceVariants = {
    {{0, 5, 0, 5}, {1, 6, 1, 6}, {2, 7, 2, 7}, {3, 8, 3, 8}, {4, 9, 10, 4}}};

// Sample and volume of each row: chosen, the game's data decides them.
struct sWeaponTableRow {
    uint16_t sample = 0;
    uint8_t volume = 120;
};
// Row 3, for example, is sample 703 at volume 120.
constexpr std::array<sWeaponTableRow, cPedSounds::kWeaponTableRows> kWeaponTable = [] {
    std::array<sWeaponTableRow, cPedSounds::kWeaponTableRows> rows{};
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = {static_cast<uint16_t>(700 + i), 120};
    return rows;
}();

constexpr int32_t kSmallCategory = 5;
constexpr int32_t kPoliceType = 10;
// A ped needs both bits to speak, so the test compares the masked flags with the whole mask; a
// test for non-zero would let either bit pass.
constexpr uint8_t kMaySpeak = cEntity::kPresenceAlive | cEntity::kPresenceEnabled;
constexpr uint8_t kScriptOwnedBit = cEntity::kPresenceScriptOwned;

// Picks the ring of recent samples. Category 23 has 4 samples and uses the small ring, category 0
// has 5 and uses the large one. The check and the later NoteSample must use the same answer, or a
// sample is noted where nobody looks for it.
bool IsSmallCategory(int32_t category, int32_t voiceSet) {
    return cPedSounds::VoiceTable()[static_cast<size_t>(category)][static_cast<size_t>(voiceSet)].count < kSmallCategory;
}

// These categories go on sounding when StopPedSpeech is asked to keep reactions.
bool IsReaction(int32_t category) { return category == 6 || category == 22 || category == 25; }

// The speech type of a ped whose second type word decides it.
int32_t SpeechTypeFromWord(int32_t word) {
    switch (word) {
        case 20:
            return 5;
        case 21:
            return 7;
        case 22:
            return 15;
        case 23:
            return 12;
        case 24:
            return 11;
        case 25:
            return 3;
        case 26:
            return 8;
        case 27:
        case 28:
        case 29:
        case 47:
            return 19;
        default:
            return 0;
    }
}

// A coordinate difference of 4096 counts as one unit, so differences of 12288 and 16384 (3 and 4
// units) give 25. A result too large for 32 bits is capped instead of losing its high bits.
uint32_t SquaredUnits(const sFixedVector& a, const sFixedVector& b) {
    const int64_t dx = int64_t{a.x} - b.x;
    const int64_t dy = int64_t{a.y} - b.y;
    const int64_t dz = int64_t{a.z} - b.z;
    const uint64_t sum = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy) + static_cast<uint64_t>(dz * dz);
    return static_cast<uint32_t>(std::min<uint64_t>(sum >> 24, UINT32_MAX));
}

const cEntity* CurrentPlayer() { return PlayerTable().Current(); }

}  // namespace

cPedSounds::cPedSounds(cSoundManager& manager) : mManager(manager) { Reset(); }

// The -1 values mean "nothing yet": no pain index equals -1, and a step countdown below 0 lets the
// first step sound at once. Channels are forgotten here without stopping their sounds in the
// manager.
void cPedSounds::Reset() {
    mChannels = {};
    mNextAllowed = {};
    mSmallRing.Clear();
    mLargeRing.Clear();
    mBreathingValue = -1;
    mBreathingState = 0;
    mPainCooldownTime = 0;
    mLastPainIndex = -1;
    mStepCountdown = -1;
    mShoutCountdown = 0;
    mHurtCooldown = 0;
    mEntryCooldown = 0;
    mAlertCountdown = 0;
    mDropKind = 0;
}

const std::array<std::array<cPedSounds::sVoiceEntry, 2>, cPedSounds::kCategoryCount>& cPedSounds::VoiceTable() {
    return kVoices;
}

uint64_t cPedSounds::Now() const { return static_cast<uint64_t>(GetClockSeconds() * 1000.0); }

// ===== speech =====

int32_t cPedSounds::ChooseSample(int32_t category, int32_t voiceSet) const {
    const sVoiceEntry& entry = kVoices[static_cast<size_t>(category)][static_cast<size_t>(voiceSet)];
    if (entry.count <= 0) return -1;
    return entry.first + static_cast<int32_t>(SoundRandom16(static_cast<uint32_t>(entry.count)));
}

// Compares sample numbers and not categories, since categories share samples: 6 and 9 both start
// at 241 for voice set 0. The channels are searched as well because a sample may still be sounding
// after it has left the ring.
bool cPedSounds::IsRecentOrPlaying(int32_t sample, bool smallRing) const {
    if (smallRing ? mSmallRing.Holds(sample) : mLargeRing.Holds(sample)) return true;
    for (const sChannel& channel : mChannels) {
        if (channel.active != 0 && channel.sample == sample) return true;
    }
    return false;
}

void cPedSounds::NoteSample(int32_t sample, bool smallRing) {
    if (smallRing) {
        mSmallRing.Add(sample);
    } else {
        mLargeRing.Add(sample);
    }
}

// True when the sound was started. Only then are the category's next time, the ring and the
// entity's last speech updated, so a refused call can be repeated on the next frame at no cost.
bool cPedSounds::PlayPedSpeech(int32_t category, uint16_t record, bool fromPed, int32_t volume, int32_t maxDistance) {
    if (category < 0 || category >= kCategoryCount) return false;
    if (mManager.EffectsSwitch() == 0 || record == cSoundManager::kNoRecord || !mManager.IsSpeechEnabled()) {
        return false;
    }
    sSoundEntity* entity = mManager.Record(record);
    if (entity == nullptr) return false;

    // These defaults serve speech that does not come from a ped: voice set 0, no gang and no quiet
    // rule, with the pacing still applied.
    int32_t speechType = 0;
    bool gang = false;
    bool quiet = false;
    int32_t voiceSet = 0;
    const cPed* ped = entity->ped;
    if (fromPed) {
        if (ped == nullptr) return false;
        if (category == 22) {
            const cEntity* player = CurrentPlayer();
            // The squared distance is held against half of maxDistance: 600 allows up to 300,
            // which is about 17 units.
            if (player == nullptr || SquaredUnits(ped->GetPosition(), player->GetPosition()) > static_cast<uint32_t>(maxDistance / 2)) {
                return false;
            }
        }
        const sPedVoice& voice = ped->Voice();
        const int32_t type = ped->GetPedType();
        if ((ped->PresenceFlags() & kMaySpeak) != kMaySpeak) return false;
        if (voice.speechAllowed == 0 || type == 2 || type == 6) return false;
        // A ped in a vehicle may only use categories 7 and 8.
        if (ped->GetVehicle() != nullptr && category != 7 && category != 8) return false;
        speechType = type;
        if ((type == 4 || type == 9 || type == 14 || type == 17) && (ped->PresenceFlags() & kScriptOwnedBit) != 0) {
            speechType = SpeechTypeFromWord(voice.speechTypeWord);
        }
        gang = voice.gang != 0;
        quiet = voice.quiet != 0;
        voiceSet = ped->HasVoiceFlag() ? 0 : 1;
    }

    if (gang) {
        if (category == 21) return false;
        if (category == 3) {
            // The category changes before pacing and sample are looked up, so the remapped
            // category's own times and ring apply. Types outside 3 to 19 take the default, which
            // also keeps the index inside the table.
            category = speechType >= 3 && speechType <= 19 ? kGangRemap[static_cast<size_t>(speechType - 3)]
                                                           : kGangDefault;
        }
    } else if ((category == 21 || category == 3) && (speechType == kPoliceType || quiet)) {
        return false;
    }

    const uint64_t now = Now();
    const sPacing& pacing = kPacing[static_cast<size_t>(category)];
    // This time is shared by all speakers of the category; the two checks after it concern this
    // entity alone.
    if (now <= mNextAllowed[static_cast<size_t>(category)]) return false;
    // The min turns a last speech later than now into a wait of 0, which is refused; the plain
    // unsigned subtraction would wrap to a huge wait and pass.
    const uint64_t since = now - std::min(now, entity->lastSpeechTime);
    if (since <= pacing.gap) return false;
    if (category == entity->lastSpeechCategory && since <= pacing.same) return false;

    const int32_t sample = ChooseSample(category, voiceSet);
    const bool smallRing = IsSmallCategory(category, voiceSet);
    // There is one draw per call. A recent sample ends the request without a second try, and the
    // next call draws afresh.
    if (sample < 0 || IsRecentOrPlaying(sample, smallRing)) return false;

    sChannel* channel = nullptr;
    for (sChannel& candidate : mChannels) {
        if (candidate.active == 0) {
            channel = &candidate;
            break;
        }
    }
    // The channel is found before the sound starts, so no speech plays without a channel to stop
    // it by.
    if (channel == nullptr) return false;
    const int32_t slot = mManager.PlayEntitySound(kSpeechDefinition, volume, record, maxDistance,
                                                  static_cast<uint16_t>(sample), true, nullptr, false);
    if (slot < 0) return false;
    *channel = {1, record, ped, entity->owner, slot, category, sample, now + kChannelMilliseconds,
                static_cast<uint8_t>(fromPed ? 1 : 0)};
    // Pacing runs from the start of the speech, not from its end.
    mNextAllowed[static_cast<size_t>(category)] = now + pacing.base + SoundRandom64(pacing.random);
    NoteSample(sample, smallRing);
    entity->lastSpeechCategory = category;
    entity->lastSpeechTime = now;
    return true;
}

// Peds are matched by address, and speech not started from a ped is left alone.
void cPedSounds::StopPedSpeech(const cPed& ped, bool keepReactions) {
    for (sChannel& channel : mChannels) {
        if (channel.active == 0 || channel.fromPed == 0 || channel.ped != &ped) continue;
        if (keepReactions && IsReaction(channel.category)) continue;
        mManager.StopEntitySound(channel.record, channel.slot, true);
        channel = {};
    }
}

// Frees channels whose sound is over or whose record has changed hands. A slot with no voice but a
// definition still set keeps its channel while the owner is the same.
void cPedSounds::UpdateSpeechChannels() {
    const uint64_t now = Now();
    for (sChannel& channel : mChannels) {
        if (channel.active == 0) continue;
        const sSoundEntity* entity = mManager.Record(channel.record);
        const sSoundSlot* slot = mManager.Slot(channel.record, channel.slot);
        if (entity == nullptr || slot == nullptr) {
            channel = {};
            continue;
        }
        const bool voiced = slot->voice != cSoundManager::kNoVoice;
        // Neither a voice nor a definition is left, so the sound has ended and there is nothing to
        // stop.
        if (!voiced && slot->definition == kNoSoundDefinition) {
            channel = {};
        } else if (voiced && entity->owner == channel.owner) {
            // Passing the end time only gives the channel back; the sound itself plays on.
            if (now > channel.endTime) channel = {};
        } else if (entity->owner != channel.owner) {
            // The record now has another owner, so the old speech is stopped before it can sound
            // from the wrong entity.
            mManager.StopEntitySound(channel.record, channel.slot, true);
            channel = {};
        }
    }
}

// ===== ped sounds =====

int32_t cPedSounds::PlayOnPed(const cPed& ped, int32_t definition, int32_t volume, int32_t maxDistance,
                              uint16_t variant) {
    return mManager.PlayEntitySound(definition, volume, ped.SoundSlot(), maxDistance, variant, true, nullptr, false);
}

void cPedSounds::PlayPedPain(const cPed& ped, bool ignoreCooldown, bool fullVolume) {
    const uint64_t now = Now();
    if (!ignoreCooldown && now <= mPainCooldownTime) return;
    int32_t index = static_cast<int32_t>(SoundRandom64(10));
    // Stepping on by one prevents the same cry twice running; after 9, a second 9 becomes 0.
    if (index == mLastPainIndex) index = (index + 1) % 10;
    mLastPainIndex = index;
    const auto& set = ped.HasVoiceFlag() ? kPainSetA : kPainSetB;
    const int32_t volume = fullVolume ? 127 : 30 + static_cast<int32_t>(SoundRandom64(80));
    PlayOnPed(ped, kPainDefinition, volume, 400, static_cast<uint16_t>(set[static_cast<size_t>(index)]));
    // The next cry waits 500 to 1499 ms. The time is set even when this call ignored the cooldown.
    mPainCooldownTime = now + 500 + SoundRandom64(1000);
}

void cPedSounds::PlayPedDeath(const cPed& ped) {
    // Speech stops first, so even a ped that is not enabled falls silent, though it gets no death
    // cry.
    StopPedSpeech(ped, false);
    if ((ped.PresenceFlags() & cEntity::kPresenceEnabled) == 0) return;
    int32_t sample = 440 + static_cast<int32_t>(SoundRandom64(10));
    // With the voice flag the cry is one of 440 to 449, without it one of 430 to 439.
    if (!ped.HasVoiceFlag()) sample -= 10;
    PlayOnPed(ped, kDeathCryDefinition, 127, 500, static_cast<uint16_t>(sample));
    PlayOnPed(ped, ped.IsInWater() ? kFallInWaterDefinition : kFallOnLandDefinition, 127, 200,
              cSoundManager::kNoVariant);
}

void cPedSounds::PlayPedSteps(const cPed& ped) {
    // The counter runs down to -1, so a value of 3 gives four silent calls and the fifth one
    // sounds.
    if (mStepCountdown >= 0) {
        --mStepCountdown;
        return;
    }
    mStepCountdown = 3 + static_cast<int32_t>(SoundRandom64(4));
    PlayOnPed(ped, kStepDefinition, 127, 300, static_cast<uint16_t>(523 + SoundRandom64(4)));
}

void cPedSounds::PlayPedShout(uint16_t record) {
    if (mShoutCountdown != 0) return;
    // Set before the switches are checked, so a shout that is muted or refused uses up the wait
    // too.
    mShoutCountdown = 5 + static_cast<int32_t>(SoundRandom64(30));
    if (mManager.EffectsSwitch() != 0 && record != cSoundManager::kNoRecord && mManager.IsSpeechEnabled()) {
        PlayPedSpeech(25, record, true, 80, 900);
    }
}

void cPedSounds::PlayPlayerHurt(uint16_t record) {
    if (mHurtCooldown > 0) return;
    const sSoundEntity* entity = mManager.Record(record);
    // The visible flag comes from ProcessPlayer, so that must have run for this record before a
    // hurt sound can pass.
    if (entity == nullptr || entity->visible == 0 || entity->ped == nullptr || entity->ped != CurrentPlayer()) return;
    // StepCountdowns takes 2 at a time, so 55 lasts 28 steps.
    mHurtCooldown = 55;
    mManager.PlayEntitySound(kHurtDefinition, 30, record, 200, cSoundManager::kNoVariant, true, nullptr, false);
}

void cPedSounds::PlayPedEnterVehicle(const cPed& ped, const cEntity& vehicle) {
    const cEntity* player = CurrentPlayer();
    const cEntity* playerVehicle = player != nullptr ? GetPedVehicle(*player) : nullptr;
    // Without a player the vehicle pointer is null and cannot match, so the case is false.
    const bool policeIntoPlayers = ped.GetPedType() == kPoliceType && playerVehicle == &vehicle;
    PlayOnPed(ped, kEnterVehicleDefinition, policeIntoPlayers ? 70 : 127, 200, cSoundManager::kNoVariant);
    // The cooldown limits the extra sample alone; the entry sound above plays on every call.
    if (mEntryCooldown > 0) return;
    const auto sample = static_cast<int32_t>(666 + SoundRandom64(9));
    if (policeIntoPlayers) {
        PlayOnPed(ped, kPoliceEntryDefinition, 127, 300, static_cast<uint16_t>(sample));
    } else if (CurrentScreen().GetCurrentAppId() == 62 && mManager.EffectsSwitch() != 0) {
        PlaySoundEffectScaled(sample, 70, 5, 2, 0, 0);
    }
    // Set even when neither branch played, so the next 100 countdown steps bring no extra sample.
    mEntryCooldown = 100;
}

void cPedSounds::PlayPedSpray(uint16_t record) {
    mManager.PlayEntitySound(kSprayDefinition, 70, record, 200, cSoundManager::kNoVariant, true, nullptr, false);
}

void cPedSounds::PlayWeaponSound(uint16_t record, int32_t row) {
    // The range check must precede the cast, which would turn a negative row into a huge index.
    if (row < 0 || row >= kWeaponTableRows) return;
    const sWeaponTableRow& entry = kWeaponTable[static_cast<size_t>(row)];
    mManager.PlayEntitySound(kWeaponTableDefinition, entry.volume, record, 300, entry.sample, true, nullptr, false);
}

bool cPedSounds::PlayRicochet(int32_t weaponType, const sFixedVector& position) {
    const bool ricochets = (weaponType >= 5 && weaponType <= 9) || (weaponType >= 13 && weaponType <= 15) ||
                           weaponType == 18;
    // The random number is drawn only for weapon types that ricochet, and about 15 in 100 of those
    // go on.
    if (!ricochets || SoundRandom64(100) >= 15) return false;
    const auto sample = static_cast<uint16_t>(723 + SoundRandom64(3));
    return mManager.PlaySoundAtPosition(sample, 105, position, 1500, true, false) >= 0;
}

// Arms a police call for two drops only, 3 to 2 and 4 to 3; other changes leave a waiting call as
// it is. ProcessPed plays it through the first police ped that gets that far.
void cPedSounds::NotifyLevelDrop(int32_t oldLevel, int32_t newLevel) {
    if (oldLevel == 3 && newLevel == 2) {
        mDropKind = 1;
    } else if (oldLevel == 4 && newLevel == 3) {
        mDropKind = 0;
    } else {
        return;
    }
    mAlertCountdown = 20;
}

int32_t cPedSounds::PedVoiceVariant(int32_t type) {
    // Type 32 is returned unchanged; other types outside 0 to 4 share row 0.
    if (type == 32) return 32;
    const size_t row = type >= 0 && type <= 4 ? static_cast<size_t>(type) : 0;
    return kVoiceVariants[row][static_cast<size_t>(SoundRandom64(4))];
}

// ===== frame =====

void cPedSounds::ProcessPed(uint16_t record, const sSoundFrame& /*frame*/) {
    const sSoundEntity* entity = mManager.Record(record);
    if (entity == nullptr || entity->ped == nullptr) return;
    const cPed& ped = *entity->ped;
    const sPedVoice& voice = ped.Voice();
    // The order is a priority: a reaction hides the quiet chatter, and both hide the ordinary
    // speech and the police call.
    if (voice.reaction != 0) {
        PlayPedSpeech(6, record, true, 127, 800);
        return;
    }
    if (voice.quiet != 0) {
        // About 2 calls in 100 try to speak, and PlayPedSpeech may still refuse.
        if (SoundRandom64(100) < 2) PlayPedSpeech(22, record, true, 70, 600);
        return;
    }
    if (ped.GetPedType() != kPoliceType) {
        if (ped.GetPedVariant() == 2) {
            PlayPedSpeech((ped.StateBits() & cEntity::kStateBit12) != 0 ? 24 : 23, record, true, 50, 1200);
        } else if (ped.GetPedType() == 1 && voice.alternate == 0) {
            PlayPedSpeech(4, record, true, 50, 900);
        }
        return;
    }
    if (mAlertCountdown == 0) return;
    // Cleared before playing, so one ped makes the call and the others stay silent. Drop kind 1
    // draws from 420 to 422, kind 0 from 423 to 425.
    mAlertCountdown = 0;
    const int32_t first = mDropKind == 1 ? 420 : 423;
    mManager.PlayEntitySound(kPoliceCallDefinition, 127, record, 1200,
                             static_cast<uint16_t>(first + SoundRandom64(3)), true, nullptr, false);
}

void cPedSounds::ProcessPlayer(uint16_t record, const sSoundFrame& /*frame*/) {
    sSoundEntity* entity = mManager.Record(record);
    if (entity == nullptr || entity->ped == nullptr) return;
    const cPed& ped = *entity->ped;
    const sPedVoice& voice = ped.Voice();
    // Written before the early returns below, because PlayPlayerHurt relies on it even when the
    // breathing has not changed.
    entity->visible = voice.hidden == 0 && !ped.IsInWater() ? 1 : 0;
    if (voice.body == 0) {
        mBreathingState = 1;
        return;
    }
    const int32_t value = (voice.useSecondExertion != 0 ? voice.exertion[1] : voice.exertion[0]) >> 8;
    if (value == mBreathingValue) return;
    const bool inWater = ped.IsInWater();
    // Two limits with a state between them stop a value near one limit from repeating the breath.
    // On land 13 breathes and sets the state, 14 is silent, and 12 breathes once more and clears
    // it. A fall from 13 straight to 5 is silent and keeps the state, so a later rise to 6
    // breathes.
    const int32_t high = inWater ? 10 : 13;
    const int32_t low = inWater ? 4 : 6;
    bool breathe = false;
    if (mBreathingState == 0 && value >= high) {
        mBreathingState = 1;
        breathe = true;
    } else if (mBreathingState != 0 && value >= low && value < high) {
        mBreathingState = 0;
        breathe = true;
    }
    if (breathe) {
        const int32_t definition = inWater ? (SoundRandom64(2) == 0 ? 58 : 59) : 53;
        mManager.PlayEntitySound(definition, inWater ? 60 : 35, record, 200, cSoundManager::kNoVariant, true, nullptr,
                                 false);
    }
    mBreathingValue = value;
}

// Lets an unused police call lapse after 20 steps, so that it does not sound long after the drop.
void cPedSounds::CountDownAlert() {
    if (mAlertCountdown > 0) --mAlertCountdown;
}

void cPedSounds::StepCountdowns() {
    // The shout and entry countdowns by 1, the hurt cooldown by 2.
    if (mShoutCountdown > 0) --mShoutCountdown;
    if (mEntryCooldown > 0) --mEntryCooldown;
    // The max stops an odd value such as 1 from going below 0.
    if (mHurtCooldown > 0) mHurtCooldown = std::max(mHurtCooldown - 2, 0);
}

/*
 * Keeps a fixed table of sound records and turns the requests made on them into voices.
 * PlayEntitySound and the script calls fill a slot of a record; UpdateRecord later works out
 * volume and pan against mListener, starts, updates or stops the voice through mVoices, and frees
 * the slot. A slot is free while its definition is kNoSoundDefinition, and silent while its voice
 * is kNoVoice. Loops live by keepAlive: an owner has to ask again between updates, while script
 * records are exempt and last until stopped. Callers hold record numbers, not pointers, and reach
 * them through Record or Slot.
 */
#include "engine/audio/SoundManager.h"

#include <algorithm>

#include "engine/audio/SoundVoices.h"
#include "engine/core/Entity.h"
#include "engine/core/EntityCast.h"
#include "engine/peds/Ped.h"
#include "engine/renderer/WaterCannons.h"

namespace {

constexpr int32_t kPedRangeExtra = 5000;
constexpr uint8_t kFullySimulated = cEntity::kPresenceOnScreen | cEntity::kPresenceAlive | cEntity::kPresenceEnabled;
constexpr uint16_t kSpecialSoundA = 787;
constexpr uint16_t kSpecialSoundB = 333;
constexpr int32_t kFarLimit = 100000;
constexpr int32_t kInnerRadius = 819;
constexpr int32_t kLockedExtraDistance = 1300;
constexpr int32_t kCentrePan = 63;
constexpr uint8_t kMaxAge = 255;

// All three presence bits must be set; a ped with two of them gets no extra range.
bool IsFullySimulated(const cEntity& entity) { return (entity.PresenceFlags() & kFullySimulated) == kFullySimulated; }

}  // namespace

cSoundManager::cSoundManager()
    : mPedSounds(*this),
      mVehicleSounds(*this),
      mPlayerVehicle(*this),
      mRadio(*this),
      mEngineVoices(std::make_unique<cEngineVoices>()) {
    mVoices = mEngineVoices.get();
    Reset();
}

cSoundManager::~cSoundManager() = default;

// The records are wiped without a call to mVoices, so the slots simply forget their voices. The
// script records are registered last because they need the emptied table.
void cSoundManager::Reset() {
    mRecords = {};
    mRegistered = {};
    mRegisteredCount = 0;
    mEffectsSwitch = 1;
    m3dSwitch = 1;
    mMute = 0;
    mExtraDistance = 0;
    mEffectsLevel = mLevelB = mMusicLevel = kFullLevel;
    mEffectsTarget = mLevelBTarget = mMusicTarget = kFullLevel;
    mEffectsStep = mMusicStep = 205;
    mLevelBSwitch = 0;
    mListener = {};
    mAllowSpecial = 1;
    mEngineSound = 1;
    mRotorStrain = 0;
    mSpeechEnabled = 1;
    mPedsSilenced = 0;
    mEntitySoundsEnabled = 1;
    mFires = {};
    mSaved = {};
    mRotorRecord = mBedRecord = mFocusRecord = -1;
    mRotorVolume = mBedVolume = mBedTarget = 0;
    mCameraKind = 6;
    mPdaExitCountdown = kPdaExitFrames;
    mClickGuard = 0;
    mSecondCountdown = 0;
    mRadioStationMirror = 0;
    mPaused = 0;
    mPlayerInVehicle = mPlayerInVehiclePrevious = mEngineRunning = mEngineRunningPrevious = 0;
    mFade = kFullFade;
    mScriptSwitches = {};
    mPedSounds.Reset();
    mVehicleSounds.Reset();
    mPlayerVehicle.Reset();
    RegisterScriptRecords();
}

// The manager does not own the table passed in, which must outlive its use here; null goes back to
// the engine's own voices.
void cSoundManager::SetVoices(iSoundVoices* voices) { mVoices = voices != nullptr ? voices : mEngineVoices.get(); }

void cSoundManager::RegisterScriptRecords() {
    // Script records have no owner entity, so UpdateRecord places them by the position stored in
    // the record.
    for (int32_t& record : mScriptRecords) record = RegisterEntity(nullptr, kTypeScript, -1);
}

// ===== records and slots =====

uint16_t cSoundManager::RegisterEntity(cEntity* owner, int32_t type, int32_t kind) {
    // A kinded request is resolved to a concrete type before a record is taken: kind 186 becomes
    // type 8, and an unlisted kind uses up no record.
    if (type == kTypeKinded) {
        switch (kind) {
            case 8:
            case 186:
            case 197:
                type = 8;
                break;
            case 19:
                type = 5;
                break;
            case 143:
                type = 7;
                break;
            default:
                return kNoRecord;
        }
    }
    // The lowest free index is taken, so numbers are reused. mRegistered keeps the order of
    // registration instead, which need not be ascending.
    for (uint16_t index = 0; index < kRecordCount; ++index) {
        sSoundEntity& record = mRecords[index];
        if (record.inUse != 0) continue;
        record = {};
        record.inUse = 1;
        record.owner = owner;
        record.type = type;
        record.vehicle = type == kTypeVehicle ? owner : nullptr;
        record.ped = type == kTypePed ? EntityCast<cPed>(owner) : nullptr;
        mRegistered[mRegisteredCount++] = index;
        return index;
    }
    return kNoRecord;
}

void cSoundManager::UnregisterEntity(uint16_t record) {
    sSoundEntity* entity = Record(record);
    if (entity == nullptr) return;
    // These calls come before the record is wiped: StopEntitySounds finds the voices through the
    // slots, and once inUse is 0 it would find no record at all.
    mVehicleSounds.ForgetHornRecord(record);
    StopEntitySounds(record, true);
    cWaterCannons::ReleaseSound(record);
    *entity = {};
    uint16_t* end = mRegistered.data() + mRegisteredCount;
    uint16_t* found = std::find(mRegistered.data(), end, record);
    if (found != end) {
        // Closes the gap and keeps the order: removing 7 from {4, 7, 9} leaves {4, 9} and a count
        // of 2.
        std::copy(found + 1, end, found);
        --mRegisteredCount;
    }
}

// Null for an index outside the table or a free record. The test cannot tell owners apart, so a
// number kept after UnregisterEntity may later name someone else's record.
sSoundEntity* cSoundManager::Record(uint16_t record) {
    if (record >= kRecordCount || mRecords[record].inUse == 0) return nullptr;
    return &mRecords[record];
}

const sSoundEntity* cSoundManager::Record(uint16_t record) const {
    if (record >= kRecordCount || mRecords[record].inUse == 0) return nullptr;
    return &mRecords[record];
}

sSoundSlot* cSoundManager::Slot(uint16_t record, int32_t slot) {
    sSoundEntity* entity = Record(record);
    if (entity == nullptr || slot < 0 || slot >= kSlotCount) return nullptr;
    return &entity->slots[static_cast<size_t>(slot)];
}

int32_t cSoundManager::GetSampleRate(int32_t soundId) const { return mVoices->GetSampleRate(soundId); }

int32_t cSoundManager::PlayEntitySound(int32_t definition, int32_t volume, uint16_t record, int32_t maxDistance,
                                       uint16_t variant, bool positional, const sFixedVector* position,
                                       bool noAttenuation) {
    // No voice starts here: the request is stored in a slot and UpdateRecord acts on it. The
    // result is the slot number, or -1 when refused or when no slot is free.
    sSoundEntity* entity = Record(record);
    const sSoundDefinition* row = FindSoundDefinition(definition);
    if (entity == nullptr || row == nullptr) return -1;
    // A refusal also ends an owner's running loop, because its keepAlive is not renewed and
    // UpdateRecord then stops it.
    if ((positional && m3dSwitch == 0) || mMute != 0 || mEffectsSwitch == 0) return -1;
    if (mEntitySoundsEnabled == 0 && definition != kUngatedEntitySound) return -1;
    if (entity->type == kTypePed) {
        if (entity->ped == nullptr || entity->ped->Voice().soundAllowed == 0 || mPedsSilenced != 0) return -1;
    }
    if (position != nullptr) entity->position = *position;

    const auto clampedVolume = static_cast<uint8_t>(std::clamp(volume, 0, 127));
    // Asking again for a running loop renews it and changes its volume; the range and variant of
    // the first request stay. One-shots skip this search, so two requests for the same shot take
    // two slots.
    if (row->Loops()) {
        for (int32_t s = 0; s < kSlotCount; ++s) {
            sSoundSlot& slot = entity->slots[static_cast<size_t>(s)];
            if (slot.definition != definition) continue;
            slot.keepAlive = 1;
            slot.volume = clampedVolume;
            return s;
        }
    }
    for (int32_t s = 0; s < kSlotCount; ++s) {
        sSoundSlot& slot = entity->slots[static_cast<size_t>(s)];
        if (slot.definition != kNoSoundDefinition) continue;
        int32_t distance = mExtraDistance + maxDistance;
        if (row->pedRange != 0 && entity->ped != nullptr && IsFullySimulated(*entity->ped)) distance += kPedRangeExtra;
        slot = {};
        slot.keepAlive = 1;
        slot.definition = definition;
        slot.voice = kNoVoice;
        slot.volume = clampedVolume;
        // Clamped because the field has 16 bits: 70000 is stored as 65535, where a plain cast
        // would wrap to 4464.
        slot.maxDistance = static_cast<uint16_t>(std::clamp(distance, 0, 65535));
        slot.variant = variant;
        slot.loadWait = kNotWaiting;
        entity->active = 1;
        entity->noAttenuation = noAttenuation ? 1 : 0;
        // Must follow the assignments above, since the offset looks up the sample rate through the
        // slot's definition and variant.
        OffsetSlotRate(record, s, mScriptSwitches.entityPitchOffset);
        return s;
    }
    return -1;
}

// Callers pass stopVoice false when the voice never started, has ended or was detached, so that a
// voice number no longer theirs is not stopped.
void cSoundManager::FreeSlot(sSoundSlot& slot, bool stopVoice, bool notify) {
    if (stopVoice && slot.voice != kNoVoice) mVoices->Stop(slot.voice, notify);
    slot.definition = kNoSoundDefinition;
    slot.voice = kNoVoice;
    slot.loadWait = kNotWaiting;
}

void cSoundManager::StopEntitySound(uint16_t record, int32_t slot, bool free) {
    sSoundSlot* target = Slot(record, slot);
    if (target == nullptr) return;
    // With free false the definition stays, so the slot is still taken and the next UpdateRecord
    // can start its sound again. With free true the slot is empty before the voice is stopped.
    if (free) target->definition = kNoSoundDefinition;
    if (target->voice != kNoVoice) mVoices->Stop(target->voice, free);
    target->voice = kNoVoice;
    target->loadWait = kNotWaiting;
}

void cSoundManager::StopEntitySounds(uint16_t record, bool free) {
    for (int32_t slot = 0; slot < kSlotCount; ++slot) StopEntitySound(record, slot, free);
}

// ===== script and positional sounds =====

bool cSoundManager::IsScriptRecord(int32_t record) const {
    // The callers narrow the number to uint16_t after this test; without it 65537 would turn into
    // record 1.
    return std::find(mScriptRecords.begin(), mScriptRecords.end(), record) != mScriptRecords.end() &&
           record >= 0 && record < kRecordCount;
}

int32_t cSoundManager::FreeScriptRecord() const {
    for (int32_t record : mScriptRecords) {
        const sSoundEntity* entity = Record(static_cast<uint16_t>(record));
        // Looking at slot 0 is enough: PlayEntitySound fills the lowest free slot, and a script
        // record is handed out while that one is empty.
        if (entity != nullptr && entity->slots[0].definition == kNoSoundDefinition) return record;
    }
    return kNoScriptRecord;
}

int32_t cSoundManager::PlayScriptLoop(uint16_t variant, int32_t volume, const sFixedVector& position,
                                      int32_t maxDistance, bool positional, bool noAttenuation) {
    const int32_t record = FreeScriptRecord();
    if (record == kNoScriptRecord) return kNoScriptRecord;
    PlayEntitySound(kScriptLoopDefinition, volume, static_cast<uint16_t>(record), maxDistance, variant, positional,
                    &position, noAttenuation);
    // The script's handle is the record number, not a slot or a voice; StopScriptSound and
    // SetScriptSoundPosition take the same number.
    return record;
}

int32_t cSoundManager::PlaySoundAtPosition(uint16_t id, int32_t volume, const sFixedVector& position,
                                           int32_t maxDistance, bool positional, bool oneOfTwo) {
    if ((id == kSpecialSoundA || id == kSpecialSoundB) && mAllowSpecial == 0) return kNoScriptRecord;
    const int32_t record = FreeScriptRecord();
    if (record == kNoScriptRecord) {
        SoundDebugTrace("out of script entities");
        return kNoScriptRecord;
    }
    const int32_t slot = PlayEntitySound(oneOfTwo ? kPositionalDefinitionB : kPositionalDefinition, volume,
                                         static_cast<uint16_t>(record), maxDistance, id, positional, &position, false);
    // This comes on top of the offset PlayEntitySound has already applied: a rate of 22050 with
    // offsets of 1000 and -500 ends at 22550.
    if (slot >= 0) OffsetSlotRate(static_cast<uint16_t>(record), slot, mScriptSwitches.positionalOffset);
    return record;
}

void cSoundManager::OffsetSlotRate(uint16_t record, int32_t slot, int32_t offset) {
    sSoundSlot* target = Slot(record, slot);
    if (offset == 0 || target == nullptr) return;
    // A slot whose rate something set already keeps moving from there.
    int32_t rate = target->wantedFrequency;
    const sSoundDefinition* row = FindSoundDefinition(target->definition);
    // The rates known here are the effects bank's.
    if (rate == 0 && row != nullptr && row->mode == 0) {
        // The variant wins over the row's default sample. A row that relies on the caller's sound
        // but got no variant yields -1, and so no rate.
        const int32_t sample = target->variant != kNoVariant                ? target->variant
                               : row->soundId != sSoundDefinition::kCallersSound ? row->soundId
                                                                                 : -1;
        rate = sample >= 0 ? GetSampleRate(sample) : 0;
    }
    if (rate == 0) return;
    // Kept at 1 or more because 0 stands for a rate not set: 8000 with an offset of -9000 gives 1.
    target->wantedFrequency = std::max(rate + offset, 1);
}

void cSoundManager::DropSavedScriptSound(int32_t record) {
    for (int32_t k = 0; k < kScriptRecordCount; ++k) {
        // mSaved runs parallel to mScriptRecords, so the position k of the record is also that of
        // its saved sound.
        if (mScriptRecords[static_cast<size_t>(k)] == record) mSaved[static_cast<size_t>(k)].valid = 0;
    }
}

void cSoundManager::StopScriptSound(int32_t record) {
    if (!IsScriptRecord(record)) return;
    StopEntitySounds(static_cast<uint16_t>(record), true);
    DropSavedScriptSound(record);
}

void cSoundManager::SetScriptSoundPosition(int32_t record, const sFixedVector& position) {
    if (!IsScriptRecord(record)) return;
    if (sSoundEntity* entity = Record(static_cast<uint16_t>(record))) entity->position = position;
}

// Resetting the caller's variable makes a second call harmless and keeps it from stopping a later
// sound that reuses the record.
void cSoundManager::StopAndForget(int16_t& record) {
    if (record < 0) return;
    StopScriptSound(record);
    record = -1;
}

// ===== the positional update =====

int32_t cSoundManager::FalloffVolume(int32_t volume, int32_t maxDistance, uint32_t distance) {
    // Both distances are squared, as DistanceTo returns them. At exactly maxDistance the test
    // passes, but the curve below gives 0 anyway.
    if (maxDistance <= 0 || distance > static_cast<uint32_t>(kFarLimit) || distance > static_cast<uint32_t>(maxDistance)) {
        return 0;
    }
    // Full volume holds for about the first fifth of the squared range: a maxDistance of 300 gives
    // 245700 / 4096 = 59.
    const int64_t inner = int64_t{maxDistance} * kInnerRadius / 4096;
    if (static_cast<int64_t>(distance) < inner) return volume;
    int64_t t = 0;
    // t runs from 4096 at the inner edge down to 0 at maxDistance and is then squared. For volume
    // 127, maxDistance 300 and distance 180: t = 4096 * 120 / 241 = 2039, its square >> 12 is
    // 1015, and the volume comes out as 31.
    if (maxDistance != inner) t = 4096 * (int64_t{maxDistance} - distance) / (maxDistance - inner);
    t = std::max<int64_t>(t, 0);
    return static_cast<int32_t>((((t * t) >> 12) * volume) >> 12);
}

uint32_t cSoundManager::DistanceTo(const sFixedVector& position) const {
    // Widened to 64 bits before squaring: 12 units are 49152 in fixed point, whose square no
    // longer fits an int32_t.
    const int64_t dx = int64_t{position.x} - mListener.position.x;
    const int64_t dy = int64_t{position.y} - mListener.position.y;
    int64_t dz = 0;
    if (mListener.flying != 0) {
        // While flying, a fixed height offset replaces the real height difference, so the sound's
        // own z has no effect.
        dz = mListener.heightOffset;
    } else {
        dz = int64_t{position.z} - mListener.position.z;
        if (mListener.inputLocked != 0) dz /= 2;
    }
    const uint64_t sum = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy) + static_cast<uint64_t>(dz * dz);
    // The squares carry 24 fraction bits, and no root is taken: 10 units away gives 40960 * 40960
    // >> 24 = 100. A maxDistance of 300 therefore reaches about 17 units. The cap comes before the
    // narrowing so that a huge distance cannot wrap to a near one.
    return static_cast<uint32_t>(std::min<uint64_t>(sum >> 24, UINT32_MAX));
}

int32_t cSoundManager::PanOf(const sFixedVector& position) const {
    if (mListener.cameraValid == 0) return kCentrePan;
    const auto& r = mListener.rotation;
    const auto row = [&](int32_t i, int32_t t) {
        const int64_t rotated = (int64_t{r[static_cast<size_t>(3 * i)]} * position.x +
                                 int64_t{r[static_cast<size_t>(3 * i + 1)]} * position.y +
                                 int64_t{r[static_cast<size_t>(3 * i + 2)]} * position.z) >>
                                12;
        return (rotated + t) >> 12;
    };
    // Camera space in whole units; the back axis points away from the view,
    // so a sound ahead has a positive depth.
    int64_t lateral = row(0, mListener.translation.x);
    int64_t depth = -row(2, mListener.translation.z);
    if (depth >= -35 && depth <= -1) depth = -36;
    if (depth >= 1 && depth <= 35) depth = 36;
    if (depth == 0 || depth > 408) return kCentrePan;
    int64_t scale = ((int64_t{1} << 44) / depth) >> 12;
    scale &= ~int64_t{0xFF};
    scale = std::clamp<int64_t>(scale, -0x1E000, 0x1E000);
    lateral = std::clamp<int64_t>(lateral, -0x14000, 0x14000);
    const int64_t p = (scale * lateral) >> 12;
    // The two limits keep the formula below within 0-127: p at 129 * 8192 would give -1, and p
    // just under -127 * 8192 would give 128. In between, p = 0 gives 64 and p = 524288 gives 32.
    if (p >= 0x102000) return 0;
    if (p < -0xFE000) return 127;
    return static_cast<int32_t>((128 - (p >> 13)) >> 1);
}

// One pass over the slots of a record. Distance and pan are worked out at most once, when a slot
// first needs them, and shared by the rest.
void cSoundManager::UpdateRecord(uint16_t index) {
    sSoundEntity* entity = Record(index);
    if (entity == nullptr) return;
    const sFixedVector position = entity->owner != nullptr ? entity->owner->GetPosition() : entity->position;
    bool measured = false;
    bool panned = false;
    int32_t pan = kCentrePan;
    bool processed = false;
    const int32_t locked = mListener.inputLocked != 0 ? kLockedExtraDistance : 0;

    for (sSoundSlot& slot : entity->slots) {
        const sSoundDefinition* row = FindSoundDefinition(slot.definition);
        // A free slot holds definition 156, which is outside the table, so the lookup gives null
        // and the slot is skipped.
        if (row == nullptr) continue;
        processed = true;
        if (!measured) {
            entity->distance = DistanceTo(position);
            measured = true;
        }
        int32_t volume = slot.volume;
        if (entity->noAttenuation == 0) volume = FalloffVolume(volume, slot.maxDistance + locked, entity->distance);
        const int32_t level = mLevelBSwitch != 0 && row->levelB != 0 ? mLevelB : mEffectsLevel;
        const int32_t scaled = volume * level;

        // Below 4096 the volume would shift down to 0. For example, volume 1 at level 4000 counts
        // as silent, while volume 100 at level 2048 plays at 50.
        if (scaled < 4096) {
            // A loop without an owner keeps its definition while out of earshot and gets a new
            // voice once it is audible again. One-shots and the loops of an owner give up the
            // slot.
            const bool free = entity->owner != nullptr || !row->Loops();
            if (slot.voice != kNoVoice) mVoices->Stop(slot.voice, free);
            if (free) slot.definition = kNoSoundDefinition;
            slot.voice = kNoVoice;
            slot.loadWait = kNotWaiting;
        } else {
            if (!panned) {
                pan = entity->noAttenuation != 0 ? kCentrePan : PanOf(position);
                panned = true;
            }
            const int32_t volume7 = scaled >> 12;
            bool startedNow = false;
            if (slot.voice == kNoVoice) {
                const uint16_t sound = slot.variant != kNoVariant ? slot.variant : row->soundId;
                // The address of the slot's definition serves as the voice's owner mark; PollLoad
                // and HasEnded below are given the same address.
                const int32_t voice = mVoices->Play(sound, volume7, row->priority, row->loop, row->mode,
                                                    row->pan == sSoundDefinition::kPositional ? pan : row->pan,
                                                    &slot.definition);
                if (voice < 0 || voice >= kNoVoice) {
                    // Without a voice the request is dropped, loops included; an owner that asks
                    // again gets a new slot and another try.
                    FreeSlot(slot, false, false);
                    continue;
                }
                slot.voice = static_cast<uint8_t>(voice);
                startedNow = true;
                if (row->mode == 0 && mVoices->IsLoading(voice)) slot.loadWait = 1;
            }
            if (slot.loadWait == 1) {
                const iSoundVoices::eLoad load = mVoices->PollLoad(slot.voice, &slot.definition);
                if (load == iSoundVoices::eLoad::kGone) {
                    FreeSlot(slot, false, false);
                    continue;
                }
                if (load == iSoundVoices::eLoad::kWaiting) {
                    // The continue skips the reset at the end of the loop, so it is repeated here.
                    // A waiting slot is not yet judged by keepAlive; that happens after the load
                    // is done.
                    if (entity->type != kTypeScript) slot.keepAlive = 0;
                    continue;
                }
                slot.loadWait = kNotWaiting;
            }
            if (!row->Loops()) {
                if (mVoices->HasEnded(slot.voice, &slot.definition) || row->keep == 0) {
                    // The voice is detached, not stopped, and this must precede FreeSlot, which
                    // clears the voice number. With keep 0 this happens in the pass that finds the
                    // sound ready, so it no longer follows the entity.
                    mVoices->Detach(slot.voice);
                    FreeSlot(slot, false, false);
                } else if (!startedNow) {
                    mVoices->Update(slot, volume7, pan);
                }
            } else if (mVoices->HasEnded(slot.voice, &slot.definition)) {
                mVoices->Detach(slot.voice);
                FreeSlot(slot, false, false);
            } else if (slot.keepAlive == 0) {
                // Nobody renewed this loop since the last pass, so its voice is stopped with
                // notification.
                FreeSlot(slot, true, true);
            } else if (!startedNow) {
                // Counts updates after the starting one and stays at 255.
                if (slot.age < kMaxAge) ++slot.age;
                mVoices->Update(slot, volume7, pan);
            }
        }
        // The owner has to ask again before the next pass, or its loop stops there. Script records
        // keep the flag, so a script loop runs on from a single request.
        if (entity->type != kTypeScript) slot.keepAlive = 0;
    }
    // A slot freed during this pass still counts, so the record turns inactive one pass after its
    // last sound is gone.
    entity->active = processed ? 1 : 0;
}

cSoundManager& SoundManager() {
    // Built on the first call, so nothing is set up before someone asks for the manager.
    static cSoundManager manager;
    return manager;
}

int32_t cSoundManager::PlayCameraClick(const sFixedVector& position) {
    constexpr uint16_t kClickSound = 127;
    constexpr int32_t kClickVolume = 127;
    constexpr int32_t kClickRange = 300;
    if (mClickGuard > 0) return -1;
    // The guard is armed before the play is tried, so a click that finds no free script record
    // holds back the next ones too.
    mClickGuard = kClickGuardFrames;
    return PlaySoundAtPosition(kClickSound, kClickVolume, position, kClickRange, true, false);
}

// The sound manager's frame step: the menu's save and restore of world
// sounds, the fade, the ambiences (rotor, wanted bed, focus sound, fires),
// the listener and the record updates, the levels, and the audio pause.

#include <algorithm>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundManager.h"
#include "engine/audio/SoundVoices.h"
#include "engine/core/Entity.h"
#include "engine/foundation/RandomStreams.h"

namespace {

// Advances the sound manager by one frame from the game state in sSoundFrame. Process runs the
// steps in a fixed order: the menu step decides m3dSwitch, which gates the ambiences, then come
// the listener, the registered records, the levels and the radio. Ambience loops are started
// through PlayScriptLoop, and the record index it returns is kept, negative meaning none, so later
// frames can change the loop's volume or position in place. Levels and ambience volumes are
// counters that move a little per call, so their fades are paced by how often Process runs.
constexpr int32_t kHudApp = 16;
constexpr int32_t kDeathArrestApp = 17;
constexpr int32_t kSequenceApp = 58;
constexpr int32_t kFirstMiniGameApp = 60;
constexpr int32_t kHotwireApp = 62;
constexpr int32_t kSilentApp = 72;
constexpr int32_t kFullAppA = 74;
constexpr int32_t kFullAppB = 85;
constexpr int32_t kMenuMusicApp = 52;

constexpr uint16_t kRotorSample = 411;
constexpr uint8_t kRotorFullVolume = 99;
constexpr uint16_t kBedSample = 665;
constexpr uint16_t kFocusSample = 317;
constexpr int32_t kFocusVolume = 127;
constexpr int32_t kFocusDistance = 1500;
constexpr uint16_t kFireSample = 493;
constexpr uint8_t kFireStartVolume = 10;
constexpr int32_t kFireDistance = 500;
// The same volume a fade-in ends on, so a tracker that is taken over sounds like one that has
// finished fading in.
constexpr uint8_t kFireTakeOverVolume = 100;
// Frames during which a tracker that was just started or taken over can't be handed to another
// fire.
constexpr uint8_t kFireCountdown = 20;
constexpr uint8_t kFireStep = 10;

constexpr int32_t kFull = cSoundManager::kFullLevel;
constexpr int32_t kStep = 205;
constexpr int32_t kBlockedStreamStep = 655;
constexpr int32_t kSwitchStep = 2048;
constexpr int32_t kBlockedStream = 7;
constexpr int32_t kStateWholeBlocked = 16;

bool IsStream(int32_t stream, int32_t first, int32_t last) { return stream >= first && stream <= last; }

// Streams 25 to 31 make UpdateBed stop the world sounds, and in the sequence app they hold the
// effects target at 0 while music stays full.
bool IsWorldStopStream(int32_t stream) { return IsStream(stream, 25, 31); }

// The helicopter listener's height for vertical distances, by camera kind.
int32_t FlyingHeightOffset(int32_t cameraKind) {
    switch (cameraKind) {
        case 0:
            return 47104;
        case 1:
            return 20480;
        case 2:
            return 32768;
        case 3:
        case 4:
        case 5:
            return 0;
        // Any camera kind outside 0 to 5, negative ones included, ends up here.
        default:
            return 40960;
    }
}

// The clamp to the target keeps a level from overshooting and swinging around it: from 300 towards
// 0 in steps of 205 it goes 95, then 0.
int32_t StepToward(int32_t level, int32_t target, int32_t step) {
    if (level < target) return std::min(level + step, target);
    if (level > target) return std::max(level - step, target);
    return level;
}

}  // namespace

void cSoundManager::Process(const sSoundFrame& frame) {
    if (mPdaExitCountdown > 0) --mPdaExitCountdown;
    if (mClickGuard > 0) --mClickGuard;
    if (mSecondCountdown > 0) --mSecondCountdown;

    // The comparison has to come before the mirror is overwritten, or a station change would never
    // be noticed.
    if (frame.radioStation != mRadioStationMirror) mPlayerVehicle.SetStationRecheck();
    mRadioStationMirror = frame.radioStation;
    // Last frame's flags are copied before they are cleared. UpdateRecords tests mPlayerInVehicle
    // after its walk, so the flag has to be raised again during each frame's walk to count.
    mPlayerInVehiclePrevious = mPlayerInVehicle;
    mEngineRunningPrevious = mEngineRunning;
    mPlayerInVehicle = mEngineRunning = 0;

    // Must run before the test of m3dSwitch below, so that opening a menu silences the ambiences
    // in the same frame.
    UpdateMenu(frame);

    if (mEffectsSwitch != 0) {
        if (m3dSwitch != 0 && mMute == 0) {
            UpdateRotor(frame);
            UpdateBed(frame);
            UpdateFocus(frame);
            UpdateFires();
            mPedSounds.UpdateSpeechChannels();
            mPedSounds.CountDownAlert();
            mPlayerVehicle.CountDown();
            mVehicleSounds.UpdateHornTrackers();
        }
        UpdateListener(frame);
        UpdateRecords(frame);
    }

    // From here on the steps run even with effects switched off, so music levels and the radio
    // keep moving.
    UpdateLevels(frame);
    mPedSounds.StepCountdowns();
    mRadio.UpdateRadio(frame);
    mRadio.CopySettings(GetMusicVolume(), GetEffectsVolume());
}

void cSoundManager::UpdateFade(const sSoundFrame& frame) {
    const bool silent = frame.gamePaused && (frame.appId == kSequenceApp || frame.appId >= kFirstMiniGameApp);
    const int32_t fade = silent ? 0 : kFullFade;
    // The voices are told about a fade only when it changes, not on each frame.
    if (fade == mFade) return;
    mFade = fade;
    SoundDebugTrace("fade = %i", fade);
    mVoices->SetMasterFade(fade);
}

void cSoundManager::UpdateMenu(const sSoundFrame& frame) {
    const int32_t app = frame.appId;
    // A menu is any app below 60 except the three excluded ones. App 52 still counts and stops the
    // world sounds, but it doesn't interrupt the radio.
    const bool menu = app != sSoundFrame::kNoApp && app < kFirstMiniGameApp && app != kHudApp &&
                      app != kDeathArrestApp && app != kSequenceApp;
    UpdateFade(frame);
    if (menu) {
        if (app != kMenuMusicApp) mRadio.SetInterrupted(true);
    } else {
        mRadio.SetInterrupted(false);
    }
    if (menu) {
        // m3dSwitch doubles as the memory of whether the menu was already handled: the save and
        // the stops run once on entry, the restore once on leaving.
        if (m3dSwitch != 0) {
            // Saving has to come first. Stopping a voice with notification writes the free sound
            // id into its slot, and a save after that would find no script loop and mark the
            // entries invalid.
            SaveScriptSounds();
            for (uint16_t i = 0; i < mRegisteredCount; ++i) StopEntitySounds(mRegistered[i], true);
            // Also reaches voices that belong to no registered entity, such as plain effects,
            // which have no owner.
            StopAllVoices(true);
            m3dSwitch = 0;
            mRotorVolume = 0;
        }
    } else if (m3dSwitch == 0) {
        m3dSwitch = 1;
        RestoreScriptSounds();
    }
}

// Entry k always describes script record k, and only slot 0 is looked at. A record that is missing
// or plays something else clears its entry, so a loop from an earlier save can't come back.
void cSoundManager::SaveScriptSounds() {
    for (int32_t k = 0; k < kScriptRecordCount; ++k) {
        const int32_t record = mScriptRecords[static_cast<size_t>(k)];
        sSavedScriptSound& saved = mSaved[static_cast<size_t>(k)];
        const sSoundEntity* entity = Record(static_cast<uint16_t>(record));
        if (entity == nullptr || entity->slots[0].definition != kScriptLoopDefinition) {
            saved.valid = 0;
            continue;
        }
        const sSoundSlot& slot = entity->slots[0];
        saved = {entity->position, slot.variant,  slot.maxDistance, static_cast<int16_t>(record),
                 slot.volume,      1,             entity->noAttenuation};
        SoundDebugTrace("Saved num %i, Sfx = %i", k, slot.variant);
    }
}

void cSoundManager::RestoreScriptSounds() {
    for (int32_t k = 0; k < kScriptRecordCount; ++k) {
        const sSavedScriptSound& saved = mSaved[static_cast<size_t>(k)];
        if (saved.valid == 0) continue;
        // Extra distance was added when the loop started; it is in the saved
        // maximum already.
        const int32_t extra = mExtraDistance;
        // With an extra distance of 200, a loop started at 500 is saved as 700. Restoring it
        // without this zero would give 900, and it would grow with each menu visit. The real value
        // is put back right after the call for later sounds.
        mExtraDistance = 0;
        PlayEntitySound(kScriptLoopDefinition, saved.volume, static_cast<uint16_t>(saved.record), saved.maxDistance,
                        saved.variant, true, &saved.position, saved.noAttenuation != 0);
        mExtraDistance = extra;
        SoundDebugTrace("Restored num %i, Sfx = %i", k, saved.variant);
    }
}

void cSoundManager::StopAllVoices(bool notify) {
    for (int32_t voice = 0; voice < cAudioBase::kMaxVoices; ++voice) mVoices->Stop(voice, notify);
}

// ===== listener and records =====

void cSoundManager::UpdateListener(const sSoundFrame& frame) {
    mListener.cameraValid = frame.cameraValid ? 1 : 0;
    // Without a valid camera the last rotation and translation stay in place.
    if (frame.cameraValid) {
        mListener.rotation = frame.cameraRotation;
        mListener.translation = frame.cameraTranslation;
    }
    mListener.inputLocked = frame.inputLocked ? 1 : 0;
    mListener.flying = frame.inHelicopter ? 1 : 0;
    if (frame.inHelicopter) {
        const sFixedVector& a = frame.playerPosition;
        const sFixedVector& b = frame.cameraPosition;
        // In a helicopter the listener sits halfway between player and camera. The sum is formed
        // in 64 bits because two large coordinates, say 2000000000 each, overflow 32 bits although
        // their mean fits.
        mListener.position = {static_cast<int32_t>((int64_t{a.x} + b.x) / 2),
                              static_cast<int32_t>((int64_t{a.y} + b.y) / 2),
                              static_cast<int32_t>((int64_t{a.z} + b.z) / 2)};
        mListener.heightOffset = FlyingHeightOffset(mCameraKind);
    } else {
        mListener.heightOffset = 0;
        // While input is locked the listener goes with the camera, but it falls back to the player
        // if the camera isn't valid.
        mListener.position = frame.inputLocked && frame.cameraValid ? frame.cameraPosition : frame.playerPosition;
    }
}

// Walks the registered indices, not the whole record table. The active flag gates only
// UpdateRecord; the handlers for vehicles and peds are called for inactive records too.
void cSoundManager::UpdateRecords(const sSoundFrame& frame) {
    for (uint16_t i = 0; i < mRegisteredCount; ++i) {
        const uint16_t index = mRegistered[i];
        sSoundEntity& entity = mRecords[index];
        if (entity.active != 0) UpdateRecord(index);
        // While paused the player's vehicle still keeps its station and
        // engine flag; nothing plays.
        if (entity.type == kTypeVehicle || entity.type == 5 || entity.type == 7) {
            mVehicleSounds.UpdateVehicleRecord(index, frame);
            continue;
        }
        if (frame.gamePaused) continue;
        if (entity.type != kTypePed) continue;
        // The null test keeps a record without an owner from passing as the player when
        // frame.player is null.
        if (entity.owner != nullptr && entity.owner == frame.player) {
            mPedSounds.ProcessPlayer(index, frame);
        } else {
            mPedSounds.ProcessPed(index, frame);
        }
    }
    // Has to follow the walk, since mPlayerInVehicle was cleared at the start of the frame and is
    // settled only now.
    if (mPlayerInVehicle == 0) mPlayerVehicle.ClearHotwireFlag();
}

// ===== ambiences =====

void cSoundManager::UpdateRotor(const sSoundFrame& frame) {
    // The loop starts at the current counter value, normally 0. The following frames write 0, 1, 2
    // and so on up to 99 into the slot; the counter then rests at 100 and the slot is no longer
    // written. Leaving the helicopter or camera kind 0 stops the loop and starts the count over.
    if (frame.inHelicopter && mCameraKind == 0) {
        if (mRotorRecord < 0) {
            mRotorRecord = static_cast<int16_t>(PlayScriptLoop(kRotorSample, mRotorVolume, frame.playerPosition, 0,
                                                               true, true));
            return;
        }
        if (mRotorVolume <= kRotorFullVolume) {
            if (sSoundSlot* slot = Slot(static_cast<uint16_t>(mRotorRecord), 0)) slot->volume = mRotorVolume;
            ++mRotorVolume;
        }
        return;
    }
    StopAndForget(mRotorRecord);
    mRotorVolume = 0;
}

void cSoundManager::UpdateBed(const sSoundFrame& frame) {
    const bool worldStop = IsWorldStopStream(frame.radioStream);
    if (worldStop) {
        for (uint16_t i = 0; i < mRegisteredCount; ++i) StopEntitySounds(mRegistered[i], true);
        StopAllVoices(true);
        m3dSwitch = 0;
    }
    // The bed needs a sum of at least 2, so wanted level 1 is enough while the takedown display is
    // active.
    const int32_t level = frame.effectiveWantedLevel + (frame.takedownDisplayActive ? 1 : 0);
    if (frame.wantedCleared || level < 2 || worldStop) {
        mBedTarget = 0;
    } else if (mBedVolume == 0 || frame.framePhase == 15) {
        mBedTarget = static_cast<uint8_t>(20 + SoundRandom64(20));
    }
    // The two tests can't undo each other: a step up reaches the target at most, so the second one
    // then fails.
    if (mBedVolume < mBedTarget) ++mBedVolume;
    if (mBedVolume > mBedTarget) --mBedVolume;
    // The record is released only once the fade reaches 0. From volume 12 with target 0, the loop
    // is stopped in the twelfth frame.
    if (mBedVolume == 0) {
        StopAndForget(mBedRecord);
        return;
    }
    if (mBedRecord < 0) {
        mBedRecord = static_cast<int16_t>(PlayScriptLoop(kBedSample, mBedVolume, frame.playerPosition, 0, true, true));
        return;
    }
    if (sSoundSlot* slot = Slot(static_cast<uint16_t>(mBedRecord), 0)) slot->volume = mBedVolume;
}

void cSoundManager::UpdateFocus(const sSoundFrame& frame) {
    // An entity at exactly 1500 still sounds. Leaving the range gives the record up, and coming
    // back starts a new loop.
    if (frame.focusEntity == nullptr || DistanceTo(frame.focusEntity->GetPosition()) > kFocusDistance) {
        StopAndForget(mFocusRecord);
        return;
    }
    const sFixedVector& at = frame.focusEntity->GetPosition();
    if (mFocusRecord < 0) {
        mFocusRecord = static_cast<int16_t>(PlayScriptLoop(kFocusSample, kFocusVolume, at, kFocusDistance, true, false));
        return;
    }
    SetScriptSoundPosition(mFocusRecord, at);
}

void cSoundManager::StartFireSound(const cEntity& fire) {
    const sFixedVector& at = fire.GetPosition();
    // A free tracker is taken first and gets its own loop, which UpdateFires then fades in.
    for (sFireTracker& tracker : mFires) {
        if (tracker.inUse != 0) continue;
        const int32_t record = PlayScriptLoop(kFireSample, kFireStartVolume, at, kFireDistance, true, false);
        tracker = {&fire, record, sFireTracker::kFadingIn, kFireCountdown, kFireStartVolume, 1, at};
        return;
    }
    // Reached only when all trackers are in use. The new fire may take one over if that tracker's
    // countdown has run out and it lies farther from the listener; of those, the nearest is
    // chosen. With the new fire at 300 and trackers at 200, 350 and 450, the one at 350 is taken.
    // If none qualifies, the new fire stays silent.
    const uint32_t distance = DistanceTo(at);
    sFireTracker* chosen = nullptr;
    uint32_t nearest = 0;
    for (sFireTracker& tracker : mFires) {
        if (tracker.countdown != 0) continue;
        const uint32_t theirs = DistanceTo(tracker.position);
        if (theirs <= distance) continue;
        if (chosen == nullptr || theirs < nearest) {
            chosen = &tracker;
            nearest = theirs;
        }
    }
    if (chosen == nullptr) return;
    // The record isn't replaced: the loop keeps playing and UpdateFires moves it to the new fire.
    // Setting the state to steady also cancels a fade-out in progress. The fire that lost the
    // tracker no longer matches anything in EndFireSound.
    chosen->fire = &fire;
    chosen->position = at;
    chosen->state = sFireTracker::kSteady;
    chosen->countdown = kFireCountdown;
    chosen->volume = kFireTakeOverVolume;
}

void cSoundManager::EndFireSound(const cEntity& fire) {
    for (sFireTracker& tracker : mFires) {
        if (tracker.inUse == 0 || tracker.fire != &fire) continue;
        tracker.state = sFireTracker::kFadingOut;
        // The last position is kept and the pointer dropped, so the fade-out can finish without
        // touching the entity again. The call therefore has to come while the fire still exists.
        tracker.position = fire.GetPosition();
        tracker.fire = nullptr;
    }
}

void cSoundManager::UpdateFires() {
    for (sFireTracker& tracker : mFires) {
        if (tracker.inUse == 0) continue;
        if (tracker.fire != nullptr) tracker.position = tracker.fire->GetPosition();
        if (tracker.countdown > 0) --tracker.countdown;
        if (tracker.state == sFireTracker::kFadingIn) {
            if (tracker.volume <= 99) {
                // A new fire starts at 10 and gains 10 per update. On the ninth update the volume
                // is 90, so the state turns steady as it goes to 100.
                if (tracker.volume >= 90) tracker.state = sFireTracker::kSteady;
                tracker.volume = static_cast<uint8_t>(tracker.volume + kFireStep);
            }
        } else if (tracker.state == sFireTracker::kFadingOut) {
            // Tested before subtracting, so the unsigned volume can't wrap. From 100, nine updates
            // bring it to 10, and the tenth stops the loop and frees the tracker for
            // StartFireSound.
            if (tracker.volume <= kFireStep) {
                if (tracker.record >= 0) StopScriptSound(tracker.record);
                tracker = {};
                continue;
            }
            tracker.volume = static_cast<uint8_t>(tracker.volume - kFireStep);
        }
        // A tracker whose loop didn't start still counts down and fades, but has no slot to write
        // to.
        if (tracker.record < 0) continue;
        SetScriptSoundPosition(tracker.record, tracker.position);
        if (sSoundSlot* slot = Slot(static_cast<uint16_t>(tracker.record), 0)) slot->volume = tracker.volume;
    }
}

// ===== levels =====

void cSoundManager::SetLevels(int32_t effectsLevel, int32_t musicLevel) {
    // Level and target are set together, so the change is immediate instead of being stepped.
    mEffectsLevel = mEffectsTarget = effectsLevel;
    mMusicLevel = mMusicTarget = musicLevel;
}

// Works out this frame's targets, then moves the levels one step towards them. The blocked case is
// decided first; the app branches below may replace its targets.
void cSoundManager::UpdateLevels(const sSoundFrame& frame) {
    bool switching = frame.appSwitching;
    if (frame.inVehicle && (frame.seatFlags & (1u << 4)) != 0 && (frame.seatFlags & (1u << 8)) == 0 &&
        !frame.isDriver) {
        // For a passenger whose seat has bit 4 set and bit 8 clear, an app switch in vehicle model
        // 13 doesn't block.
        switching = switching && frame.vehicleModel != 13;
    }
    // For transition kind 2 a switch counts only while stateWhole is 16.
    if (frame.transitionKind == 2) switching = switching && frame.stateWhole == kStateWholeBlocked;
    const bool missionAudio = frame.missionAudio > 0 && frame.missionAudioFlag;
    const bool blocked = missionAudio || frame.stateWhole == kStateWholeBlocked || switching;

    int32_t effects = kFull;
    int32_t music = kFull;
    int32_t levelB = kFull;
    int32_t step = kStep;
    if (blocked) {
        effects = music = levelB = 0;
        // The larger step silences faster: a level of 1000 reaches 0 in two frames instead of
        // five.
        if (frame.radioStream == kBlockedStream) step = kBlockedStreamStep;
    }
    int32_t musicStep = step;

    const int32_t app = frame.appId;
    // This branch sets all three targets itself, so a blocked frame silences only where a case
    // below says so. The step chosen above still applies.
    if (app == kSequenceApp || app >= kFirstMiniGameApp) {
        if (app == kSequenceApp) {
            const int32_t stream = frame.radioStream;
            if (IsStream(stream, 21, 22) || IsWorldStopStream(stream)) {
                effects = IsStream(stream, 21, 22) ? kFull : 0;
                music = levelB = kFull;
                if ((frame.missionAudio < 0 && !frame.missionAudioFlag) || frame.stateWhole == kStateWholeBlocked) {
                    // Writing the level itself brings music to full at once, without the ramp.
                    mMusicLevel = kFull;
                }
            } else if (missionAudio || frame.stateWhole == kStateWholeBlocked) {
                effects = music = levelB = 0;
            } else {
                effects = music = levelB = kFull;
            }
        } else if (app == kHotwireApp) {
            effects = 1638;
            music = 819;
            levelB = kFull;
        } else if (app == kFullAppA || app == kFullAppB) {
            effects = music = levelB = kFull;
        } else if (app == kSilentApp) {
            effects = music = levelB = 0;
        } else {
            effects = music = levelB = 819;
        }
    } else if (app != sSoundFrame::kNoApp) {
        // The app has settled. Menu music and app 17 keep only music, other apps get everything at
        // full even when blocked, and the HUD app leaves the targets from above untouched.
        if (app == frame.nextAppId) {
            if (frame.nextAppId == kMenuMusicApp || frame.nextAppId == kDeathArrestApp) {
                effects = levelB = 0;
                music = kFull;
            } else if (frame.nextAppId != kHudApp) {
                effects = music = levelB = kFull;
            }
        } else if (switching && frame.nextAppId == kHudApp) {
            effects = music = levelB = 0;
            step = musicStep = kSwitchStep;
        }
    }

    mEffectsTarget = effects;
    mMusicTarget = music;
    mLevelBTarget = levelB;
    mEffectsStep = step;
    mMusicStep = musicStep;
    mEffectsLevel = StepToward(mEffectsLevel, mEffectsTarget, mEffectsStep);
    mLevelB = StepToward(mLevelB, mLevelBTarget, mEffectsStep);
    mMusicLevel = StepToward(mMusicLevel, mMusicTarget, mMusicStep);
}

// ===== pause and volumes =====

void cSoundManager::PauseAudio() {
    // Pauses don't nest: a second call does nothing, and a single ResumeAudio ends the pause.
    if (mPaused != 0) return;
    mPaused = 1;
    cSoundStreamOAL& stream = mRadio.Stream();
    // ResumeAudio makes the same test, so a stream that wasn't playing isn't started by the
    // resume.
    if (!stream.IsShutDown() && stream.State() == cSoundStream::kPlaying) stream.PauseSource();
    mVoices->Suspend();
}

void cSoundManager::ResumeAudio() {
    if (mPaused == 0) return;
    mPaused = 0;
    mVoices->Resume();
    cSoundStreamOAL& stream = mRadio.Stream();
    if (!stream.IsShutDown() && stream.State() == cSoundStream::kPlaying) stream.PlaySource();
}

// The radio isn't told here; it gets the new value from CopySettings in the next Process.
void cSoundManager::SetEffectsVolume(int32_t value) { AudioEngine().SetEffectsSetting(value); }

void cSoundManager::SetMusicVolume(int32_t value) {
    AudioEngine().SetMusicSetting(value);
    // Passed on at once, so the radio doesn't wait for the next Process.
    mRadio.CopySettings(value, AudioEngine().EffectsSetting());
}

int32_t cSoundManager::GetEffectsVolume() const { return AudioEngine().EffectsSetting(); }

int32_t cSoundManager::GetMusicVolume() const { return AudioEngine().MusicSetting(); }

/*
 * Turns what scripts, the dial and the radio app leave in the members into one stream and one
 * target volume per frame. UpdateRadio is the frame entry: ChooseStream picks by fixed priority,
 * Select compares the pick with what plays, fades that to 0 and hands over to StartStream, and
 * then the stream's own Update and UpdateStatic run. Moving the dial or setting an override starts
 * no stream itself; a later UpdateRadio acts on it. Play positions and start and stop times are
 * shared through the stream's Timing(). Init has to succeed first, since a shut-down stream ends
 * UpdateRadio at once.
 */
#include "engine/audio/WavStream.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/audio/SoundFrame.h"
#include "engine/audio/SoundManager.h"
#include "engine/core/GameStats.h"
#include "platform/base/UserMusic.h"

namespace {

using namespace SoundStreamLayout;

// Indexed by dial position: 3 gives stream 12, and 12 gives -1 for off. StreamPosition and
// StatisticsSlot spell out the inverse by hand, so a new dial order has to be entered there too.
constexpr std::array<int8_t, cWavStream::kPositionCount> kPositionStreams{0,  2,  11, 12, 13, 14, 15,
                                                                          16, 17, 18, 19, 20, -1};

struct sDuration {
    uint16_t minutes;
    uint16_t seconds;
};
constexpr std::array<sDuration, kStreamCount> kDurations{{
    {14, 38}, {0, 40}, {10, 33}, {0, 40}, {0, 42}, {0, 28}, {0, 8},  {0, 5},  {0, 10}, {0, 2},  {0, 1},
    {9, 38},  {17, 51}, {15, 53}, {15, 55}, {17, 13}, {16, 0}, {18, 16}, {13, 4}, {15, 18}, {15, 53}, {1, 38},
    {4, 59},  {0, 34}, {0, 34}, {0, 28}, {0, 38}, {0, 29}, {0, 38}, {0, 32}, {0, 30}, {0, 27}, {0, 10},
}};

// Stations rise by 40 and streams 25-32 by 64, while 5 and 22 creep up by 1; a larger step reaches
// the target volume sooner.
constexpr std::array<uint8_t, kStreamCount> kFadeIn{40, 10, 40, 10, 10, 1,  10, 10, 10, 10, 10,
                                                    40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 10,
                                                    1,  10, 10, 64, 64, 64, 64, 64, 64, 64, 64};
// Leaving streams 22-32; any other stream fades out by 10.
constexpr std::array<uint8_t, 11> kFadeOutLate{4, 10, 10, 5, 5, 5, 5, 5, 5, 5, 5};
constexpr int32_t kFadeOutDefault = 10;
constexpr int32_t kFadeInAbove = 10;
constexpr int32_t kInterruptionStep = 2;
constexpr int32_t kQuickFadeOut = 64;
constexpr int32_t kEmitterRamp = 32;
constexpr int32_t kMaxRandomLengthMs = 300000;
constexpr int32_t kRandomLengthBackOff = 15000;
constexpr int32_t kStaticVolume = 100;
constexpr int32_t kFullLevel = 4096;

// East of x = 1540 units the player hears the airport.
constexpr int32_t kAirportX = 0x604000;

bool IsRange(int32_t s, int32_t first, int32_t last) { return s >= first && s <= last; }

// Streams 7, 9 and 10, at 5, 2 and 1 seconds the shortest in kDurations, are the ones started
// without looping.
bool Loops(int32_t stream) { return stream != 7 && stream != 9 && stream != 10; }

// Stations' statistics slot: 0 -> 0, 2 -> 1, 11-20 -> 2-11.
int32_t StatisticsSlot(int32_t stream) {
    if (stream == 0) return 0;
    if (stream == 2) return 1;
    if (IsRange(stream, 11, 20)) return stream - 9;
    return -1;
}

}  // namespace

cWavStream::cWavStream(cSoundManager& manager, cAudioBaseOAL* engine, cRomArchive* archive)
    : mManager(manager), mStream(engine, archive) {}

int32_t cWavStream::PositionStream(int32_t position) {
    if (position < 0 || position >= kPositionCount) return -1;
    return kPositionStreams[static_cast<size_t>(position)];
}

int32_t cWavStream::StreamPosition(int32_t stream) {
    if (stream == 0) return 0;
    if (stream == 2) return 1;
    if (IsRange(stream, 11, 20)) return stream - 9;
    return -1;
}

bool cWavStream::IsStation(int32_t stream) { return StreamPosition(stream) >= 0; }

// An index out of range gives 0, so a caller that divides by the result must pass a valid stream;
// Init and StartStream do so only for stations. Stream 0 gives (14 * 60 + 38) * 1000 = 878000.
uint32_t cWavStream::DurationMs(int32_t stream) {
    if (!IsStreamIndex(stream)) return 0;
    const sDuration& d = kDurations[static_cast<size_t>(stream)];
    return (uint32_t{d.minutes} * 60 + d.seconds) * 1000;
}

// Select may ask with the current index while that is no valid stream; the default step answers
// then.
int32_t cWavStream::FadeInStep(int32_t stream) {
    return IsStreamIndex(stream) ? kFadeIn[static_cast<size_t>(stream)] : kFadeInAbove;
}

// The late table begins at stream 22, hence the subtraction: stream 25 reads entry 3 and gives 5.
int32_t cWavStream::FadeOutStep(int32_t stream) {
    return IsRange(stream, 22, 32) ? kFadeOutLate[static_cast<size_t>(stream - 22)] : kFadeOutDefault;
}

bool cWavStream::Init() {
    if (!mStream.Init(kStreamCount)) {
        // No device: the stream stays shut down and the director idle.
        mStream.Shutdown();
        return false;
    }
    for (sStreamEmitter& emitter : mEmitters) emitter.active = 0;
    // Ends at 19, so stream 20, the user's music, gets no random start although it counts as a
    // station.
    for (int32_t stream = 0; stream <= 19; ++stream) {
        if (!IsStation(stream)) continue;
        // One rand() may yield as few as 15 bits, too few to reach across a length of many
        // minutes, so two draws are joined. Unsigned arithmetic makes any overflow a plain wrap.
        const uint32_t r = static_cast<uint32_t>(std::rand()) + 65536u * static_cast<uint32_t>(std::rand());
        uint32_t length = DurationMs(stream);
        // Keeps a long station from starting in its last 15 seconds: stream 0 lasts 878000 ms, so
        // its start falls in 0-862999.
        if (length > kMaxRandomLengthMs) length -= kRandomLengthBackOff;
        mStream.Timing().playPosition[static_cast<size_t>(stream)] = r % length;
    }
    CopySettings(AudioEngine().MusicSetting(), AudioEngine().EffectsSetting());
    return true;
}

void cWavStream::CopySettings(int32_t music, int32_t effects) {
    mMusicSetting = music;
    mEffectsSetting = effects;
}

// ===== scripts =====

bool cWavStream::SetStreamOverride(int32_t stream, int32_t holdValue) {
    if (!IsStreamIndex(stream)) return false;
    mOverrideStream = static_cast<int16_t>(stream);
    mOverrideHold = static_cast<int16_t>(holdValue);
    // A station keeps its running position under an override; any other stream is played from its
    // beginning.
    if (!IsStation(stream)) mStream.Timing().playPosition[static_cast<size_t>(stream)] = 0;
    return true;
}

void cWavStream::ClearStreamOverride() {
    mOverrideStream = -1;
    mOverrideHold = 0;
}

bool cWavStream::SetMissionMusic(bool on, int32_t stream, int32_t seconds, int32_t volume) {
    if (on && !IsStreamIndex(stream)) return false;
    if (IsStreamIndex(stream)) mMissionStream = stream;
    mMissionVolume = volume;
    mMissionMode = on ? 1 : 0;
    uint32_t& position = mStream.Timing().playPosition[static_cast<size_t>(mMissionStream)];
    if (on) {
        // -1 leaves the play position alone and records nothing to restore, so no reselect is
        // forced.
        if (seconds == -1) {
            mMissionSaved = -1;
            return true;
        }
        // The position is kept so that turning the music off can put it back. 90 seconds become
        // 90000 ms, and a negative value other than -1 becomes 0.
        mMissionSaved = static_cast<int32_t>(position);
        position = static_cast<uint32_t>(std::max(seconds, 0)) * 1000;
        // The mission's stream may already be playing; without the forced reselect, Select would
        // see no change and would not restart it at the new position.
        ForceReselect();
        return true;
    }
    if (mMissionSaved != -1) {
        position = static_cast<uint32_t>(mMissionSaved);
        mMissionSaved = -1;
        ForceReselect();
    }
    return true;
}

// The lowest inactive slot is taken, and its index is the handle for ClearEmitter. Slot order also
// matters to ChooseStream, which stops at the first emitter in range.
int32_t cWavStream::SetEmitter(const sFixedVector& position, int32_t stream, int32_t radius) {
    if (!IsStreamIndex(stream)) return -1;
    for (int32_t k = 0; k < kEmitterCount; ++k) {
        sStreamEmitter& emitter = mEmitters[static_cast<size_t>(k)];
        if (emitter.active != 0) continue;
        emitter = {position, radius, 0, static_cast<uint8_t>(stream), 1};
        return k;
    }
    return -1;
}

void cWavStream::ClearEmitter(int32_t index) {
    if (index < 0 || index >= kEmitterCount) return;
    mEmitters[static_cast<size_t>(index)].active = 0;
}

// ===== the dial =====

int32_t cWavStream::MoveDial(int32_t step) {
    if (!mManager.IsPlayerInVehicle() || mRadioEnabled == 0) return mSelectedPosition;
    int32_t position = mSelectedPosition;
    if (position < 0 || position >= kPositionCount) position = kOffPosition;
    // Adding kPositionCount keeps the left side of % from going negative: from 0 a step of -1
    // gives 12, and from 12 a step of 1 gives 0.
    position = (position + step + kPositionCount) % kPositionCount;
    if (position == kUserMusicPosition && !cSoundStreamOAL::IsUserMusicAvailable()) {
        // A second step in the same direction passes over the user's music: 10 goes up to 12, and
        // 12 goes down to 10.
        position = (position + step + kPositionCount) % kPositionCount;
    }
    mSelectedPosition = position;
    if (position == kOffPosition) {
        PlaySoundEffectScaled(kOffClickSound, 127, 1, cAudioBaseOAL::kOnce, 0, 0);
        if (mStaticVoice >= 0) StopSoundEffect(mStaticVoice);
        mStaticVoice = -1;
        mStaticDeadline = 0;
    } else {
        // Every move to a station restarts the 3000 ms of static. The sum is formed in 64 bits, so
        // it cannot wrap to a small value when the 32-bit clock is near its end.
        mStaticDeadline = uint64_t{Now()} + kStaticMs;
    }
    return position;
}

int32_t cWavStream::StationUp() { return MoveDial(1); }

int32_t cWavStream::StationDown() { return MoveDial(-1); }

int32_t cWavStream::SelectStationFromApp(int32_t stream) {
    int32_t position = kOffPosition;
    if (stream != -1) position = StreamPosition(stream);
    // A stream that is no station returns -1 before the vehicle is touched. Stream 11 sets
    // position 2; the dial's own selected position does not change here.
    if (position < 0) return -1;
    mManager.PlayerVehicle().SetPendingStation(static_cast<uint8_t>(position));
    return position;
}

// Whatever is written to the play positions while the app is open is dropped on closing, so the
// two calls must come as a pair, this one first.
void cWavStream::RadioAppOpened() { mStream.Timing().savedPosition = mStream.Timing().playPosition; }

void cWavStream::RadioAppClosed() { mStream.Timing().playPosition = mStream.Timing().savedPosition; }

void cWavStream::SetInterrupted(bool on) {
    // An override holds the flag off, so UpdateRadio goes on calling Select for the override's
    // stream.
    if (mOverrideStream >= 0) {
        mStream.SetInterruptedFlag(false);
        return;
    }
    // Only the change from interrupted to not interrupted arms the slow fade; Select clears it
    // once the volume is back.
    if (mStream.IsInterrupted() && !on) mInterruptionFade = 1;
    mStream.SetInterruptedFlag(on);
}

void cWavStream::AddListening(int32_t stream, uint32_t milliseconds) {
    const int32_t slot = StatisticsSlot(stream);
    if (slot < 0) return;
    // Time is counted in units of 2048 ms with the rest dropped: 60000 ms adds 29. The cap keeps
    // the 16-bit cast from cutting off high bits.
    const uint32_t amount = std::min<uint32_t>(milliseconds >> 11, 0xFFFF);
    GameStats().AddRadioTime(static_cast<uint32_t>(slot), static_cast<uint16_t>(amount));
}

void cWavStream::StationChanged(int32_t entered, int32_t left) {
    const uint32_t now = Now();
    sStreamTiming& timing = mStream.Timing();
    // The station left is handled before the one entered: if both are the same, its stop time is
    // already now and the play position gains 0.
    if (IsStation(left)) {
        const auto k = static_cast<size_t>(left);
        timing.lastStop[k] = now;
        AddListening(left, now - timing.lastStart[k]);
    }
    if (IsStation(entered)) {
        const auto k = static_cast<size_t>(entered);
        timing.lastStart[k] = now;
        timing.playPosition[k] += now - timing.lastStop[k];
    }
}

void cWavStream::CountCurrentListening() {
    const int32_t stream = mStream.CurrentIndex();
    if (!IsStation(stream)) return;
    const uint32_t now = Now();
    uint32_t& lastStart = mStream.Timing().lastStart[static_cast<size_t>(stream)];
    AddListening(stream, now - lastStart);
    // The interval starts afresh here, so time already counted is not added again when the station
    // is left.
    lastStart = now;
}

// ===== choosing =====

int32_t cWavStream::StreamVolume(int32_t stream) const {
    // Silence is tested first. For a station, a phone call's 20 then beats the mission's volume,
    // which beats the helicopter's 60; a mission volume of -1 lets the usual 60 or 100 apply.
    if (mManager.PdaExitCountdown() > 0 || !IsStreamIndex(stream)) return 0;
    if (IsStation(stream)) {
        if (mPhoneCall != 0) return 20;
        if (mMissionMode != 0 && mMissionVolume != -1) return mMissionVolume;
        return mInHelicopter != 0 ? 60 : 100;
    }
    const bool off = mAmbienceOff != 0;
    // ChooseStream sets this flag, so it has to run earlier in the frame. With the radio muted the
    // ambience is louder: stream 1 rises from 50 to 75.
    const bool muted = mRadioMuted != 0;
    switch (stream) {
        case 1: return off ? 0 : muted ? 75 : 50;
        case 3:
        case 4: return off ? 0 : muted ? 50 : 25;
        case 6: return mSinkingCarVolume;
        case 8: return 0;
        case 23: return off ? 0 : 75;
        case 24: return off ? 0 : muted ? 50 : 40;
        default: return kFullVolume;
    }
}

// Runs once for a stopped stream and again from Select, possibly in the same frame, so each call
// rebuilds the flags it sets. The order of the tests is the priority: override, mission or car
// radio, emitters, then the ambience of the place.
int32_t cWavStream::ChooseStream(const sSoundFrame& frame) {
    mPhoneCall = frame.phoneCall ? 1 : 0;
    mInHelicopter = frame.inHelicopter ? 1 : 0;
    mRadioAppOpen = frame.appId == kRadioApp ? 1 : 0;
    mStream.SetHold(false);
    mStream.SetNoAutoVolume(false);
    if (mOverrideStream >= 0) {
        if (mOverrideStream == kUserMusicStream) mStream.StartUserMusic(kUserMusicStream);
        else mStream.StopUserMusic();
        mCurrentPosition = mOverrideStream;
        return mOverrideStream;
    }
    // Mission music counts as driving, so it also plays on foot; a disabled radio still blocks it.
    const bool driving = (mManager.IsPlayerInVehicle() && mManager.IsEngineRunning()) || mMissionMode != 0;
    if (driving && mRadioEnabled != 0) {
        if (mMusicSetting == 0) {
            // Nothing returns here: with music at 0 the choice falls through to the emitters and
            // the ambience, which StreamVolume then raises.
            mRadioMuted = 1;
        } else {
            // The starting value -1, or an override's stream number such as 25, lies outside the
            // dial and is replaced before the lookup below.
            if (mCurrentPosition < 0 || mCurrentPosition > kOffPosition) mCurrentPosition = 0;
            const int32_t stream = mMissionMode != 0 ? mMissionStream : PositionStream(mSelectedPosition);
            if (stream == kUserMusicStream) {
                mStream.StartUserMusic(kUserMusicStream);
                return kUserMusicStream;
            }
            if (stream != -1) {
                // Any other stream takes the place of the user's music: left
                // on, the dial could never leave position 11.
                mStream.StopUserMusic();
                // The current position trails the selected one: it moves only once the chosen
                // stream is really the current one, so during the fade it still names the old
                // station.
                if (stream != PositionStream(mCurrentPosition) && stream == mStream.CurrentIndex()) {
                    mCurrentPosition = mSelectedPosition;
                }
                return stream;
            }
        }
    }
    mCurrentPosition = mSelectedPosition;
    mStream.StopUserMusic();
    for (sStreamEmitter& emitter : mEmitters) {
        if (emitter.active == 0) continue;
        const sFixedVector d{emitter.position.x - frame.playerPosition.x, emitter.position.y - frame.playerPosition.y,
                             emitter.position.z - frame.playerPosition.z};
        // The root of the squared fixed-point length still has 12 fraction bits; shifting them off
        // gives world units, the unit of the radius.
        const auto distance = static_cast<int32_t>(IntegerSqrt(static_cast<uint64_t>(LengthSquared(d))) >> 12);
        // The first emitter in range wins, not the nearest, and a distance equal to the radius is
        // already out of range.
        if (distance >= emitter.radius) continue;
        emitter.distance = distance;
        // The volume follows the distance, so Select must not replace it with StreamVolume's fixed
        // value.
        mStream.SetNoAutoVolume(true);
        mStream.SetTargetVolume(
            cSoundManager::FalloffVolume(kFullVolume, emitter.radius, static_cast<uint32_t>(distance)),
            kEmitterRamp);
        return emitter.stream;
    }
    if (frame.playerInWater) return 4;
    if (frame.playerPosition.x > kAirportX) return frame.raining ? 24 : 23;
    return frame.raining ? 3 : 1;
}

void cWavStream::StartStream(int32_t stream) {
    const uint32_t now = Now();
    sStreamTiming& timing = mStream.Timing();
    const int32_t previous = mStream.CurrentIndex();
    // When the start fails, no position or time is changed.
    if (!mStream.Start(stream, StreamVolume(stream), Loops(stream), mOverrideHold != 0)) return;
    if (IsStation(stream)) {
        // A station runs on while it is not heard: it comes back where it
        // would be by now (the file opens, and seeks there, in the next
        // frames).
        const auto k = static_cast<size_t>(stream);
        // A stop time of 0 means no stop has been noted, and the random start position from Init
        // stands.
        if (timing.lastStop[k] != 0) {
            const uint32_t length = DurationMs(stream);
            // With position 800000, 100000 ms away and a length of 878000, stream 0 resumes at
            // 22000. Unsigned subtraction gives the right gap even if the clock wrapped once in
            // between.
            timing.playPosition[k] = (timing.playPosition[k] + (now - timing.lastStop[k])) % length;
        }
    }
    // The station left is counted as it is left.
    if (IsStation(previous) && previous != stream) {
        AddListening(previous, now - timing.lastStart[static_cast<size_t>(previous)]);
    }
    timing.lastStart[static_cast<size_t>(stream)] = now;
}

// A change takes several frames: the target stays 0 until the volume reads 0, and only then does
// StartStream run, so the old stream is not cut off loud. If the choice turns back to the current
// stream meanwhile, the last lines raise it again.
void cWavStream::Select(const sSoundFrame& frame) {
    const int32_t chosen = ChooseStream(frame);
    const int32_t current = mStream.CurrentIndex();
    const int32_t inStep = mInterruptionFade != 0 ? kInterruptionStep : FadeInStep(current);
    // ChooseStream has already switched the user's music on, so only its volume is left to set.
    if (mStream.IsUserMusicOn()) {
        mStream.SetTargetVolume(StreamVolume(current), inStep);
        return;
    }
    if (chosen != current || mStream.IsForceReselect()) {
        if (mStream.CurrentVolume() == 0) {
            StartStream(chosen);
            return;
        }
        const bool quick = IsRadioAppOpen() || chosen == 22 || IsRange(chosen, 25, 32);
        // Comes after any target ChooseStream set for an emitter, because the stream still
        // sounding is the old one and must fade first.
        mStream.SetTargetVolume(0, quick ? kQuickFadeOut : FadeOutStep(current));
        return;
    }
    if (mStream.IsNoAutoVolume()) return;
    const int32_t target = StreamVolume(chosen);
    mStream.SetTargetVolume(target, mInterruptionFade != 0 ? kInterruptionStep : FadeInStep(chosen));
    // The slow fade after an interruption lasts until the volume is back.
    if (mStream.CurrentVolume() == target) mInterruptionFade = 0;
}

void cWavStream::UpdateRadio(const sSoundFrame& frame) {
    if (mStream.IsShutDown()) return;
    // ChooseStream only ever sets this to 1; clearing it each frame lets the ambience drop back
    // once the radio is no longer muted.
    mRadioMuted = 0;
    // Also read in frames that choose nothing (an interruption).
    mRadioAppOpen = frame.appId == kRadioApp ? 1 : 0;
    // With the stream stopped there is nothing to fade out, so the choice is started directly.
    if (mStream.State() == cSoundStream::kStopped) {
        const int32_t chosen = ChooseStream(frame);
        if (!mStream.IsUserMusicOn()) StartStream(chosen);
    }
    if (mStream.State() == cSoundStream::kPlaying && !mStream.IsInterrupted()) Select(frame);
    // Also reached in interrupted frames, where Select is skipped, so the volume keeps its target
    // while the app is open.
    if (IsRadioAppOpen()) {
        const int32_t current = mStream.CurrentIndex();
        mStream.SetTargetVolume(StreamVolume(current),
                                mInterruptionFade != 0 ? kInterruptionStep : FadeInStep(current));
    }
    mStream.Update();
    UpdateStatic();
    // Slot 11 is stream 20 in StatisticsSlot; its time is held at 0 while there is no user music.
    if (!cSoundStreamOAL::IsUserMusicAvailable()) GameStats().SetRadioTime(11, 0);
}

void cWavStream::UpdateStatic() {
    const uint64_t now = Now();
    const bool tuning = mManager.ThreeDSwitch() != 0 && mManager.Mute() == 0 && mStaticDeadline != 0 &&
                        mStaticDeadline > now && mManager.IsPlayerInVehicle() && mRadioEnabled != 0;
    if (!tuning) {
        // Clearing the deadline means that static cut short, say by leaving the car, does not
        // resume; it takes another turn of the dial.
        mStaticDeadline = 0;
        if (mStaticVoice >= 0) StopSoundEffect(mStaticVoice);
        mStaticVoice = -1;
        return;
    }
    const bool sounding = mStaticVoice >= 0 && mStaticVoice != cAudioBase::kNoVoice &&
                          IsSoundEffectPlaying(mStaticSound, mStaticVoice);
    if (!sounding) {
        // Each sound plays once, and when it ends before the deadline the next follows: 703 up to
        // 708, then 703 again. The counter is kept between turns of the dial.
        mStaticSound = static_cast<int16_t>(kFirstStaticSound + mStaticCounter);
        mStaticCounter = (mStaticCounter + 1) % kStaticCount;
        mStaticVoice = PlaySoundEffectScaled(mStaticSound, kStaticVolume, 1, cAudioBaseOAL::kOnce, 0, 0);
    }
    if (mStaticVoice >= 0 && mStaticVoice != cAudioBase::kNoVoice) {
        // Set every frame so that a change of the effects level is heard at once: level 2048 gives
        // 2048 * 100 / 4096 = 50.
        AudioEngine().SetVoiceVolume(mStaticVoice, mManager.EffectsLevel() * kStaticVolume / kFullLevel);
    }
}

// ===== categories =====

namespace {

// User music is reported as stream 20, which makes both tests below treat it as a station.
int32_t CategoryStream(const cSoundStreamOAL& stream) {
    return stream.IsUserMusicOn() ? cWavStream::kUserMusicStream : stream.OpeningIndex();
}

}  // namespace

// True for whatever is neither a station nor one of 25-31, so an index of -1 also passes.
bool cWavStream::CategoryA() const {
    const int32_t s = CategoryStream(mStream);
    return !(s == 0 || s == 2 || IsRange(s, 11, 20) || IsRange(s, 25, 31));
}

// Streams 9 and 10 belong to both categories, 25-31 to this one alone, and stations to neither.
bool cWavStream::CategoryB() const {
    const int32_t s = CategoryStream(mStream);
    return s == 9 || s == 10 || IsRange(s, 25, 31);
}

// The vehicle is told as well, so that its pending station matches the dial. When the dial may not
// move, the unchanged position is passed on.
int32_t RadioStationUp() {
    cSoundManager& manager = SoundManager();
    const int32_t position = manager.Radio().StationUp();
    manager.PlayerVehicle().SetPendingStation(static_cast<uint8_t>(position));
    return position;
}

int32_t RadioStationDown() {
    cSoundManager& manager = SoundManager();
    const int32_t position = manager.Radio().StationDown();
    manager.PlayerVehicle().SetPendingStation(static_cast<uint8_t>(position));
    return position;
}

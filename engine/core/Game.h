#pragma once
// The one game object. It owns no subsystem; it fixes the order of
// everything: which heaps, pools and tables exist, how subsystems start, how
// a level is torn down and rebuilt around the player, and what runs in one
// frame.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/FixedMath.h"
#include "engine/foundation/WeakRef.h"

class cEntity;
class cMemoryManager;

class cGame {
public:
    // World-freeze states; the world is neither updated nor stepped while
    // frozen, and runs in kFreezeRunning.
    static constexpr int32_t kFreezeWithCamera = 0;
    static constexpr int32_t kFreezeInPlace = 1;
    static constexpr int32_t kFreezeFrozen = 2;
    static constexpr int32_t kFreezeEnding = 3;
    static constexpr int32_t kFreezeRunning = 4;
    static constexpr int32_t kFreezeUntilUnfrozen = -1;

    // Languages by index; any other index reads as English where a language
    // letter is needed.
    static constexpr int32_t kLanguageJapanese = 0;
    static constexpr int32_t kLanguageEnglish = 1;
    static constexpr int32_t kLanguageFrench = 2;
    static constexpr int32_t kLanguageGerman = 3;
    static constexpr int32_t kLanguageItalian = 4;
    static constexpr int32_t kLanguageSpanish = 5;

    // Reset opens no PDA app with this id.
    static constexpr int32_t kNoApp = -1;
    static constexpr uint32_t kRealTimerCancelled = 0xFFFFFFFFu;
    // Time budget (microseconds) of the resource manager each frame while
    // the player can see the screen.
    static constexpr int32_t kResourceRequestBudget = 2500;

    cGame();
    ~cGame() = default;
    cGame(const cGame&) = delete;
    cGame& operator=(const cGame&) = delete;

    // --- start-up, reset and shutdown ---
    // Maps a two-letter device language to a language id and hands the
    // services library the language's own code.
    void SetLanguage(std::string_view code);
    // One-time start-up, ending with a reset that opens the HUD screen. A
    // required file that is missing or unusable stops it: false, with a
    // message naming the file in error.
    bool Init(std::string& error);
    // Tears the level down and builds it again around the player; appId
    // (kNoApp for none) is the PDA app opened afterwards.
    void Reset(int32_t appId);
    void Shutdown();

    // --- the frame ---
    void Process();
    void Render();

    bool IsPaused() const { return mPaused != 0; }
    // The entity the game follows for the sound of its own near it; null
    // while none is held.
    cEntity* GetFocusEntity() const;
    void SetFocusEntity(cEntity* entity);
    // byUser changes nothing in the game core; callers pass it all the same.
    void SetPaused(bool paused, bool byUser);
    // The pause trigger while paused.
    void LeavePause();

    int32_t FreezeState() const { return mFreezeState; }
    bool IsWorldFrozen() const { return mFreezeState == kFreezeFrozen; }
    // frames = kFreezeUntilUnfrozen holds the freeze until UnfreezeWorld.
    void FreezeWorld(bool withCamera, int32_t frames);
    void UnfreezeWorld();
    // Written by the freeze requests and the frame's freeze step.
    void SetFreezeState(int32_t state) { mFreezeState = state; }
    // Once per process step: moves the freeze state machine on.
    void UpdateFreeze();

    int32_t LanguageId() const { return mLanguageId; }
    void SetLanguageId(int32_t id) { mLanguageId = id; }

    // While set, the pause control does nothing; screens, the main script
    // and the replay set and clear it.
    bool IsPauseBlocked() const { return mPauseBlocked != 0; }
    void SetPauseBlocked(bool blocked) { mPauseBlocked = blocked ? 1 : 0; }

    // While set, suspending the app does not open the PDA desktop; the PDA's
    // tutorials, the pause menu and the HUD set and clear it.
    bool IsNoPdaOnSuspend() const { return mNoPdaOnSuspend != 0; }
    void SetNoPdaOnSuspend(bool on) { mNoPdaOnSuspend = on ? 1 : 0; }
    // While set, the touch control layer makes no control actions and keeps
    // its last output.
    bool IsInputLocked() const { return mInputLocked != 0; }
    void SetInputLocked(bool locked) { mInputLocked = locked ? 1 : 0; }
    // The script frame counter of the last frame with pad input; the pad
    // writes it.
    uint32_t LastInputFrame() const { return mLastInputFrame; }
    void SetLastInputFrame(uint32_t frame) { mLastInputFrame = frame; }

    // The attractor entity the attractor logic marked; the audio follows it.
    void SetMarkedAttractor(cEntity* entity);
    cEntity* GetMarkedAttractor() const;

    // --- the real-time timer of scripts, in wall-clock milliseconds ---
    void StartRealTimer();
    void SetRealTimer(uint32_t durationMs, const sCallbackHandle& handle);
    void CancelRealTimer();
    uint32_t RealTimerStart() const { return mRealTimerStart; }
    uint32_t RealTimerDuration() const { return mRealTimerDuration; }
    // The handle the timer fires; empty when none was set or it fired.
    const sCallbackHandle& RealTimerHandle() const { return mRealTimerHandle; }

    // A line drawn once by the next render step (ends in 4.12).
    void SetDebugLine(const sFixedVector& from, const sFixedVector& to);
    bool IsDebugLinePending() const { return mDebugLinePending != 0; }
    void DrawDebugLine();

    // Evicts every unreferenced resident texture.
    void DrainRenderReleases();

    // A byte switch the scripts throw; the game only keeps it (nothing reads
    // it yet). 0 at start.
    uint8_t WorldByteSwitch() const { return mWorldByteSwitch; }
    void SetWorldByteSwitch(uint8_t value) { mWorldByteSwitch = value; }

    // The start-up's pool table, in its order, with the entity pools after
    // its first row.
    static void CreatePools();

private:
    void ProcessWorld();
    void StepPlayerFades();
    void UpdatePause();
    bool IsPauseTriggered() const;
    bool MayPause() const;
    void StartPlayer();
    void RequestResetVehicleModels();

    uint8_t mPaused = 0;
    cWeakRef mFocusEntity;
    cWeakRef mMarkedAttractor;
    int32_t mFreezeState = kFreezeRunning;
    int32_t mFreezeFrames = 0;
    int32_t mLanguageId = kLanguageEnglish;
    uint8_t mPauseBlocked = 0;
    uint8_t mNoPdaOnSuspend = 0;
    uint8_t mInputLocked = 0;
    uint32_t mLastInputFrame = 0;
    uint8_t mDebugLinePending = 0;
    sFixedVector mDebugLineFrom{};
    sFixedVector mDebugLineTo{};
    uint32_t mRealTimerStart = 0;
    uint32_t mRealTimerDuration = 0;
    sCallbackHandle mRealTimerHandle;
    // Set by the purge of a fully covered screen; cleared when the fade
    // reports anything else, so the purge runs once per covered period.
    uint8_t mPurgeLatch = 0;
    uint8_t mWorldByteSwitch = 0;
};

// The game object, a static that exists before the first frame.
cGame& Game();

// The wall clock in whole milliseconds, as the real-time timer counts it.
uint32_t RealTimeMilliseconds();

// The platform's three ways into the game core: the first frame, then the
// two steps of every frame.
bool StartGame(std::string& error);
void RunProcessStep();
void RunRenderStep();

// Names each step of the frame as it starts. A test or a profiler watches
// the frame's order through it; null stops watching.
using GameStepObserver = void (*)(std::string_view step);
void SetGameStepObserver(GameStepObserver observer);

// Screen shapes (width / height of the view) that choose layouts.
bool IsAspectOver134();
bool IsAspectOver180();
bool IsAspectOver190();
// 0 at 1.8 up to 1 at 2.25.
float WideScreenBlend();

// The heap that text tables live in, made once at start-up after the pools
// and kept for the whole run; a second call keeps the heap it has, since
// loaded tables point into it. Null until made.
constexpr uint32_t kTextHeapSize = 198656;
void MakeTextHeap();
cMemoryManager* TextHeap();

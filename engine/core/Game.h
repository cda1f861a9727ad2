#pragma once
// The one game object. What exists of it so far is the state the rest of the
// engine reads every frame: whether the game is paused and the world-freeze
// state. The frame logic that drives both joins it later.

#include <cstdint>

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

    bool IsPaused() const { return mPaused != 0; }
    // byUser changes nothing in the game core; callers pass it all the same.
    void SetPaused(bool paused, bool byUser);

    int32_t FreezeState() const { return mFreezeState; }
    bool IsWorldFrozen() const { return mFreezeState == kFreezeFrozen; }
    // Written by the freeze requests and the frame's freeze step.
    void SetFreezeState(int32_t state) { mFreezeState = state; }

    // Languages by index; any other index reads as English where a language
    // letter is needed.
    static constexpr int32_t kLanguageJapanese = 0;
    static constexpr int32_t kLanguageEnglish = 1;
    static constexpr int32_t kLanguageFrench = 2;
    static constexpr int32_t kLanguageGerman = 3;
    static constexpr int32_t kLanguageItalian = 4;
    static constexpr int32_t kLanguageSpanish = 5;

    int32_t LanguageId() const { return mLanguageId; }
    void SetLanguageId(int32_t id) { mLanguageId = id; }

    // While set, the pause control does nothing; screens, the main script
    // and the replay set and clear it.
    bool IsPauseBlocked() const { return mPauseBlocked != 0; }
    void SetPauseBlocked(bool blocked) { mPauseBlocked = blocked ? 1 : 0; }

    // The start-up's pool table, in its order; pools of subsystems not yet
    // in the game join it with them.
    static void CreatePools();

private:
    uint8_t mPaused = 0;
    int32_t mFreezeState = kFreezeRunning;
    int32_t mLanguageId = kLanguageEnglish;
    uint8_t mPauseBlocked = 0;
};

// The game object, a static that exists before the first frame.
cGame& Game();

// The heap that text tables live in, made once at start-up after the pools
// and kept for the whole run; a second call keeps the heap it has, since
// loaded tables point into it. Null until made.
constexpr uint32_t kTextHeapSize = 198656;
void MakeTextHeap();
cMemoryManager* TextHeap();

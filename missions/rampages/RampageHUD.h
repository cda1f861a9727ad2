#pragma once
// The rampage's HUD: the run's clock, the score, the line that shows the
// score to beat or the next medal's threshold, the floating points of each
// kill, the chain counter and its end title, and the multi-kill title. It
// also awards the medals and keeps the best score in the progress record
// as they are reached, so that a run stopped early keeps them.

#include <array>
#include <cstdint>

#include "engine/foundation/FixedMath.h"
#include "missions/rampages/RampageTypes.h"
#include "script/runtime/HeldCallbackHandle.h"
#include "script/runtime/HudCounterHandle.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptText.h"

namespace rampage {

inline constexpr int32_t kPopupSlots = 12;
inline constexpr int32_t kScoreTexts = 3;
inline constexpr int32_t kHudSound = 582;

// A text slot that shows one value.
struct sRampageText {
    ScriptTextRef text;
    int32_t value = -1;
    int32_t x = 0;
    int32_t y = 0;
    int32_t textId = 0;
};

void RemoveText(sRampageText& slot);
// The row of the chain texts (phone, tablet).
int32_t ChainRowY();
// How far the left-hand column's edge moves from the 4:3 screen's: the
// HUD's left edge is 20 in from it.
int32_t RampageHudLeftEdge();
int32_t HudLeftEdge();

class cRampageHUDScoreText : public cScriptProcess<cRampageHUDScoreText, 10u> {
public:
    void Show(int32_t value);
    void Update();
    void Reset();
    bool IsBusy() const { return busy != 0; }

    int32_t busy = 0;
    sRampageText text;
    int32_t value = -1;
};

class cRampageHUDChainText : public cScriptProcess<cRampageHUDChainText, 10u> {
public:
    enum eState : int32_t { kIdle = 0, kRunning = 1, kSlidingIn = 2, kHolding = 3, kSlidingOut = 4 };

    void ShowChain(int32_t length);
    void ShowChainEnd(int32_t length, int32_t bonus);
    void Update();
    void Reset();

    int32_t state = kIdle;
    sRampageText text;
    int32_t startX = 0;
    int32_t chainLength = 0;
    int32_t holdUntil = 0;
    int32_t bonus = 0;
    uint8_t reachedEdge = 0;
    std::array<cRampageHUDScoreText, kScoreTexts> scoreTexts;
};

class cRampageHUDMultiText : public cScriptProcess<cRampageHUDMultiText, 10u> {
public:
    enum eState : int32_t { kIdle = 0, kSlidingIn = 2, kHolding = 3, kSlidingOut = 4 };

    void Show(int32_t kills);
    void Update();
    void Reset();

    int32_t state = kIdle;
    sRampageText title;
    sRampageText count;
    int32_t kills = -1;
    int32_t holdUntil = 0;
    int32_t titleWidth = 0;

private:
    void PlaceAt(int32_t x);
};

class cRampageHUD : public cScriptProcess<cRampageHUD, 10u> {
public:
    struct sPopup {
        sRampageText text;
        uint8_t free = 1;
        int32_t expiry = 0;
        sFixedVector position{};
    };

    cRampageHUD() = default;

    // The time-over handle is fired once, when the clock runs out.
    void Start(sRampageDef* definition, sRampageScore* score, const sCallbackHandle& timeOver);
    // Shows the text id with one value as an animated text, 1.5 times the
    // device's size, and keeps its place and id.
    static void ShowValueText(sRampageText& slot, int32_t textId, int32_t x, int32_t y, int32_t value,
                              int32_t font);
    // The same without a value, sliding in.
    static void ShowSlidingText(sRampageText& slot, int32_t textId, int32_t x, int32_t y, int32_t font);
    void Update();
    void Event_TimeOver();
    void Reset();

    // The first free pop-up slot, -1 when all are busy.
    int32_t FreePopupSlot() const;
    void ShowKillPopup(int32_t slot, const sFixedVector& position, int32_t points);
    void UpdatePopup(int32_t slot);

    sRampageDef* definition = nullptr;
    sRampageScore* score = nullptr;
    sRampageText bestLine;
    sRampageText scoreLine;
    cRampageHUDChainText chainText;
    cRampageHUDMultiText multiText;
    std::array<sPopup, kPopupSlots> popups{};
    int32_t timeLeft = 0;
    HudCounter timer;
    cHeldCallbackHandle timeOverHandle{*this};
    int32_t lineToggle = 0;
    int32_t nextLineSwitch = 0;

private:
    void ShowBestLine(int32_t textId, int32_t value);
    void AwardMedals();
    void SwitchLine();
};

// Ten texts that no state of the rampage shows; cleared as the run stops.
class cRampageDebugHUD : public cScriptProcess<cRampageDebugHUD, 10u> {
public:
    void Clear();

    std::array<ScriptTextRef, 10> texts{};
};

}  // namespace rampage

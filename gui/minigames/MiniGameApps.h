#pragma once
// The touch mini-games, each a PDA screen of its own id shown in place of
// the HUD. Until a game is built, a script mini-game is a bare screen that
// writes a pass into the player's task and ends at its first update; the
// other screens end at once with a pass.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/hud/PadlockSmash.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "gui/minigames/DummyApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/PdaApp.h"
#include "script/runtime/MiniGameResults.h"
#include "script/runtime/SequenceScreen.h"

namespace Gui {

class cTwoDSequenceApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = iSequenceScreen::kAppId;
    cTwoDSequenceApp() : cPdaApp(kAppId, 64) {}

    // Drawn by the PDA after all its passes while this screen is current;
    // the sequence's own drawing comes with its player.
    void DrawTop() {}
    // The screen's own taps come with its player; until then every tap
    // goes to the sequence's skip.
    bool WantsTap() const { return false; }
    void TakeTap() {}
};

// The current app as the script sequences reach it.
class cSequenceScreenAnswers final : public iSequenceScreen {
public:
    bool TakeTap() override;
};

// The games' results as the script commands read them.
class cMiniGameResultsAnswers final : public iMiniGameResults {
public:
    uint8_t BombDisposalDone() const override;
    int32_t TattooResult() const override;
    uint8_t LockSmashDone() const override;
    int32_t WinchProgress() const override;
    int32_t SafeCrackingState() const override;
    int32_t BombPlantingState() const override;
};

class cScratchCardApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 60;
    cScratchCardApp() : cMiniGameApp(kAppId, 64) {}
};

class cMolotovApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 61;
    cMolotovApp() : cMiniGameApp(kAppId, 200) {}
};

class cHotWiringApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 62;
    cHotWiringApp() : cPdaApp(kAppId, 64) {}
};

class cBombDisposalApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 64;
    cBombDisposalApp() : cMiniGameApp(kAppId, 64) {}

    // Set once the bomb is defused; scripts ask while the screen is up.
    uint8_t DoneByte() const { return mDone; }
    void SetDoneByte(uint8_t done) { mDone = done; }

private:
    uint8_t mDone = 0;
};

class cThrowableItem;

// The pile of rubbish the player throws aside. The screen ends as the bare
// screens do until the search itself is built; while open it hosts its
// throwable items.
class cDumpsterWeaponStashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 65;
    cDumpsterWeaponStashApp() : cMiniGameApp(kAppId, 64) {}

    // A throwable item on top of the pile (the next item index), with the
    // wobble sound and one of the three throw sounds; null when the screen
    // has no room for it.
    cThrowableItem* AddItem(int32_t x, int32_t y, const sSpriteFrame* image);
    // The touched item highest in the pile is the one the current touch
    // may throw; once the touch has ended every touched byte is cleared.
    void Update() override;
    int32_t ThrownCount() const { return mThrown; }
    int32_t ItemCount() const { return mItemCount; }
    cThrowableItem* Item(int32_t index) const;

private:
    static void OnItemThrown(GuiEvent* event);
    void SelectTouchedItem();

    int32_t mItemCount = 0;
    int32_t mThrown = 0;
};

class cQuickTradingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 66;
    cQuickTradingApp() : cMiniGameApp(kAppId, 64) {}
};

class cSearchingBodiesApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 67;
    cSearchingBodiesApp() : cMiniGameApp(kAppId, 64) {}

    // A wanted item without money was taken out of a pocket.
    bool IsFound() const { return mFound != 0; }
    void SetFound(bool found) { mFound = found ? 1 : 0; }

private:
    uint8_t mFound = 0;
};

// The two gate-smash screens: a padlock to smash. It breaking is the
// success and it leaving the screen ends the game with a pass; the
// screens' own art and success effects come with the games.
class cGateSmashApp : public cMiniGameApp {
public:
    cGateSmashApp(int32_t appId, int32_t padlockX, int32_t padlockY, int32_t variant)
        : cMiniGameApp(appId, 64), mPadlock(padlockX, padlockY), mVariant(variant) {}

    // The base's, then the padlock is built in the screen.
    bool Init() override;
    void Update() override;

    const cPadlockSmash& Padlock() const { return mPadlock; }
    cPadlockSmash& Padlock() { return mPadlock; }
    bool HasSucceeded() const { return mSucceeded != 0; }
    // The screen's sprite set; empty until the game's art is loaded.
    cSpriteFrames& SpriteSet() { return mSprites; }

private:
    cPadlockSmash mPadlock;
    cSpriteFrames mSprites;
    int32_t mVariant;
    uint8_t mSucceeded = 0;
};

// Which of the two padlock placements belongs to which screen is the art's
// choice: the lift gate's padlock hangs on the right.
class cLotechGateSmashApp final : public cGateSmashApp {
public:
    static constexpr int32_t kAppId = 68;
    cLotechGateSmashApp() : cGateSmashApp(kAppId, 210, 122, 0) {}
};

class cLiftGateSmashApp final : public cGateSmashApp {
public:
    static constexpr int32_t kAppId = 69;
    cLiftGateSmashApp() : cGateSmashApp(kAppId, 837, 127, 1) {}
};

class cEmptyTheBootApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 70;
    cEmptyTheBootApp() : cPdaApp(kAppId, 64) {}
};

class cVanCuttingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 71;
    cVanCuttingApp() : cMiniGameApp(kAppId, 64) {}
};

class cTattooingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 72;
    cTattooingApp() : cMiniGameApp(kAppId, 64) {}

    // How the tattoo came out, which the tattoo parlour's script reads.
    int32_t TattooResult() const { return mResult; }
    void SetTattooResult(int32_t result) { mResult = result; }

private:
    int32_t mResult = 0;
};

class cMagneticCraneApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 74;
    cMagneticCraneApp() : cPdaApp(kAppId, 64) {}

    // The crane's controls reach the script through the PDA's five crane
    // handles: the tilt (left at or below -0.88, right at or above 0.88,
    // centred between) and the magnet's switch.
    void Tilt(float tilt);
    void SetMagnet(bool on);
};

class cExplodingPoliceVansApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 75;
    cExplodingPoliceVansApp() : cMiniGameApp(kAppId, 64) {}
};

class cSmashElectronicLockApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 76;
    cSmashElectronicLockApp() : cMiniGameApp(kAppId, 64) {}

    // Set once the lock is smashed.
    uint8_t DoneByte() const { return mDone; }
    void SetDoneByte(uint8_t done) { mDone = done; }

private:
    uint8_t mDone = 0;
};

class cWinchingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 77;
    cWinchingApp() : cMiniGameApp(kAppId, 64) {}

    // How far the winch has pulled.
    uint16_t Progress() const { return mProgress; }
    void SetProgress(uint16_t progress) { mProgress = progress; }

private:
    uint16_t mProgress = 0;
};

class cRifleConstructionApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 78;
    cRifleConstructionApp() : cMiniGameApp(kAppId, 64) {}
};

class cSafeCrackingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 79;
    cSafeCrackingApp() : cMiniGameApp(kAppId, 64) {}

    // The game's state; 6 once the safe is open.
    int32_t GameState() const { return mState; }
    void SetGameState(int32_t state) { mState = state; }

private:
    int32_t mState = 0;
};

class cBombPlantingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 80;
    cBombPlantingApp() : cMiniGameApp(kAppId, 64) {}

    // The game's state; 4 once the bomb is planted.
    int32_t GameState() const { return mState; }
    void SetGameState(int32_t state) { mState = state; }

private:
    int32_t mState = 0;
};

class cRestartEngineApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 82;
    cRestartEngineApp() : cMiniGameApp(kAppId, 64) {}
};

class cCarBombFittingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 83;
    cCarBombFittingApp() : cMiniGameApp(kAppId, 64) {}
};

class cBugPlantingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 84;
    cBugPlantingApp() : cMiniGameApp(kAppId, 64) {}
};

class cSinkingCarApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 85;
    cSinkingCarApp() : cMiniGameApp(kAppId, 64) {}
};

class cEngineSabotageApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 86;
    cEngineSabotageApp() : cMiniGameApp(kAppId, 64) {}
};

class cDeedApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 87;
    cDeedApp() : cMiniGameApp(kAppId, 64) {}
};

}  // namespace Gui

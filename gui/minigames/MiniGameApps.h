#pragma once
// The touch mini-games, each a PDA screen of its own id shown in place of
// the HUD. Until a game is built, a script mini-game is a bare screen that
// writes a pass into the player's task and ends at its first update; the
// other screens end at once with a pass.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/hud/PadlockSmash.h"
#include "gui/minigames/DeedApp.h"
#include "gui/minigames/BombDisposalApp.h"
#include "gui/minigames/BombPlantingApp.h"
#include "gui/minigames/BugPlantingApp.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "gui/minigames/DummyApp.h"
#include "gui/minigames/EmptyTheBootApp.h"
#include "gui/minigames/ExplodingPoliceVansApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/EngineSabotageApp.h"
#include "gui/minigames/MagneticCraneApp.h"
#include "gui/minigames/DumpsterWeaponStashApp.h"
#include "gui/minigames/TattooingApp.h"
#include "gui/minigames/TwoDSequenceApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/WinchingApp.h"
#include "gui/minigames/SearchingBodiesApp.h"
#include "gui/minigames/ScratchCardApp.h"
#include "gui/minigames/VanCuttingApp.h"
#include "gui/pda/PdaApp.h"
#include "script/runtime/MiniGameResults.h"

namespace Gui {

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

class cMolotovApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 61;
    cMolotovApp() : cMiniGameApp(kAppId, 200) {}
};

class cQuickTradingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 66;
    cQuickTradingApp() : cMiniGameApp(kAppId, 64) {}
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

class cSinkingCarApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 85;
    cSinkingCarApp() : cMiniGameApp(kAppId, 64) {}
};

}  // namespace Gui

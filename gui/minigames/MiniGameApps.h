#pragma once
// The touch mini-games, each a PDA screen of its own id shown in place of
// the HUD. Until a game is built, a script mini-game is a bare screen that
// writes a pass into the player's task and ends at its first update; the
// other screens end at once with a pass.

#include "gui/minigames/MiniGameApp.h"
#include "gui/pda/PdaApp.h"

namespace Gui {

class cTwoDSequenceApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 58;
    cTwoDSequenceApp() : cPdaApp(kAppId, 64) {}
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
};

class cDumpsterWeaponStashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 65;
    cDumpsterWeaponStashApp() : cMiniGameApp(kAppId, 64) {}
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

class cLotechGateSmashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 68;
    cLotechGateSmashApp() : cMiniGameApp(kAppId, 64) {}
};

class cLiftGateSmashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 69;
    cLiftGateSmashApp() : cMiniGameApp(kAppId, 64) {}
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
};

class cDrugVanSlashApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 73;
    cDrugVanSlashApp() : cMiniGameApp(kAppId, 64) {}
};

class cMagneticCraneApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 74;
    cMagneticCraneApp() : cPdaApp(kAppId, 64) {}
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
};

class cWinchingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 77;
    cWinchingApp() : cMiniGameApp(kAppId, 64) {}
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
};

class cBombPlantingApp final : public cMiniGameApp {
public:
    static constexpr int32_t kAppId = 80;
    cBombPlantingApp() : cMiniGameApp(kAppId, 64) {}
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

// The screen a mini-game task opens when it only needs the PDA to leave
// the HUD; it is told its id.
class cDummyApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 88;
    explicit cDummyApp(int32_t appId) : cPdaApp(appId, 128) {}
};

}  // namespace Gui

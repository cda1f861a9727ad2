#pragma once
// The touch mini-games, each a PDA screen of its own id shown in place of
// the HUD. Until a game is built it is a bare screen that ends at once with
// a pass.

#include "gui/pda/PdaApp.h"

namespace Gui {

class cTwoDSequenceApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 58;
    cTwoDSequenceApp() : cPdaApp(kAppId, 64) {}
};

class cScratchCardApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 60;
    cScratchCardApp() : cPdaApp(kAppId, 64) {}
};

class cMolotovApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 61;
    cMolotovApp() : cPdaApp(kAppId, 200) {}
};

class cHotWiringApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 62;
    cHotWiringApp() : cPdaApp(kAppId, 64) {}
};

class cBombDisposalApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 64;
    cBombDisposalApp() : cPdaApp(kAppId, 64) {}
};

class cDumpsterWeaponStashApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 65;
    cDumpsterWeaponStashApp() : cPdaApp(kAppId, 64) {}
};

class cQuickTradingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 66;
    cQuickTradingApp() : cPdaApp(kAppId, 64) {}
};

class cSearchingBodiesApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 67;
    cSearchingBodiesApp() : cPdaApp(kAppId, 64) {}

    // A wanted item without money was taken out of a pocket.
    bool IsFound() const { return mFound != 0; }
    void SetFound(bool found) { mFound = found ? 1 : 0; }

private:
    uint8_t mFound = 0;
};

class cLotechGateSmashApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 68;
    cLotechGateSmashApp() : cPdaApp(kAppId, 64) {}
};

class cLiftGateSmashApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 69;
    cLiftGateSmashApp() : cPdaApp(kAppId, 64) {}
};

class cEmptyTheBootApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 70;
    cEmptyTheBootApp() : cPdaApp(kAppId, 64) {}
};

class cVanCuttingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 71;
    cVanCuttingApp() : cPdaApp(kAppId, 64) {}
};

class cTattooingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 72;
    cTattooingApp() : cPdaApp(kAppId, 64) {}
};

class cDrugVanSlashApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 73;
    cDrugVanSlashApp() : cPdaApp(kAppId, 64) {}
};

class cMagneticCraneApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 74;
    cMagneticCraneApp() : cPdaApp(kAppId, 64) {}
};

class cExplodingPoliceVansApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 75;
    cExplodingPoliceVansApp() : cPdaApp(kAppId, 64) {}
};

class cSmashElectronicLockApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 76;
    cSmashElectronicLockApp() : cPdaApp(kAppId, 64) {}
};

class cWinchingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 77;
    cWinchingApp() : cPdaApp(kAppId, 64) {}
};

class cRifleConstructionApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 78;
    cRifleConstructionApp() : cPdaApp(kAppId, 64) {}
};

class cSafeCrackingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 79;
    cSafeCrackingApp() : cPdaApp(kAppId, 64) {}
};

class cBombPlantingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 80;
    cBombPlantingApp() : cPdaApp(kAppId, 64) {}
};

class cRestartEngineApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 82;
    cRestartEngineApp() : cPdaApp(kAppId, 64) {}
};

class cCarBombFittingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 83;
    cCarBombFittingApp() : cPdaApp(kAppId, 64) {}
};

class cBugPlantingApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 84;
    cBugPlantingApp() : cPdaApp(kAppId, 64) {}
};

class cSinkingCarApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 85;
    cSinkingCarApp() : cPdaApp(kAppId, 64) {}
};

class cEngineSabotageApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 86;
    cEngineSabotageApp() : cPdaApp(kAppId, 64) {}
};

class cDeedApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 87;
    cDeedApp() : cPdaApp(kAppId, 64) {}
};

// The screen a mini-game task opens when it only needs the PDA to leave
// the HUD; it is told its id.
class cDummyApp final : public cPdaApp {
public:
    static constexpr int32_t kAppId = 88;
    explicit cDummyApp(int32_t appId) : cPdaApp(appId, 128) {}
};

}  // namespace Gui

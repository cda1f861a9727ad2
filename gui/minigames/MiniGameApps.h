#pragma once
// The touch mini-games, each a PDA screen of its own id shown in place of
// the HUD. Until a game is built, a script mini-game is a bare screen that
// writes a pass into the player's task and ends at its first update; the
// other screens end at once with a pass.

#include <cstdint>

#include "engine/renderer/SpriteFrames.h"
#include "gui/minigames/DeedApp.h"
#include "gui/minigames/BombDisposalApp.h"
#include "gui/minigames/BombPlantingApp.h"
#include "gui/minigames/BugPlantingApp.h"
#include "gui/minigames/CarBombFittingApp.h"
#include "gui/minigames/RestartEngineApp.h"
#include "gui/minigames/DrugVanSlashApp.h"
#include "gui/minigames/DummyApp.h"
#include "gui/minigames/EmptyTheBootApp.h"
#include "gui/minigames/LiftGateSmashApp.h"
#include "gui/minigames/LotechGateSmashApp.h"
#include "gui/minigames/ExplodingPoliceVansApp.h"
#include "gui/minigames/HotWiringApp.h"
#include "gui/minigames/EngineSabotageApp.h"
#include "gui/minigames/MagneticCraneApp.h"
#include "gui/minigames/DumpsterWeaponStashApp.h"
#include "gui/minigames/TattooingApp.h"
#include "gui/minigames/TwoDSequenceApp.h"
#include "gui/minigames/MiniGameApp.h"
#include "gui/minigames/MolotovApp.h"
#include "gui/minigames/QuickTradingApp.h"
#include "gui/minigames/RifleConstructionApp.h"
#include "gui/minigames/WinchingApp.h"
#include "gui/minigames/SafeCrackingApp.h"
#include "gui/minigames/SearchingBodiesApp.h"
#include "gui/minigames/SinkingCarApp.h"
#include "gui/minigames/SmashElectronicLockApp.h"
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

}  // namespace Gui

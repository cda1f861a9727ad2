#pragma once
// What the player does in HES_C01 that the mission kit cannot steer, as
// kit steps: the first module's walk through the plant (Vedezo along, the
// rocket man, the lurkers and the breachers shot down) and the second
// module's river and road (the decoy's leave, the boat's route nodes, the
// drive to Vuze's place, Vevar shot down). The module tests, the chain's
// and the craft's share them.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/foundation/FixedMath.h"
#include "missions/hes/hesc01.h"
#include "missions/hes/hesc01b.h"
#include "tests/missions/MissionKit.h"
#include "tests/script/runtime/HeadlessScriptRunner.h"

namespace hesc01steps {

// The running module's main process, or null while it is not in the
// mission slot.
hesc01::cHES_C01* FirstModule();
hesc01::cHES_C01B* SecondModule();

// The mode of the gate at the point; -1 when the gate manager has none.
int32_t GateMode(const sFixedVector& point);

// --- the first module -------------------------------------------------------------------

// Outside the pipes' boxes, north of the yard.
inline constexpr sFixedVector kPipesNextStage{-1739571, 1827962, 0};
// North of the holding area, at the split scene's mark.
inline constexpr sFixedVector kOutOfHolding{-1749893, 1499627, 0};
// Past the lurkers' respawn row, so that none comes back.
inline constexpr sFixedVector kPastLurkers{-1796956, 2540000, 0};

bool ShieldPlayer();
// Vedezo taken along to the plant, as he rides there with the player.
bool VedezoToPlant();
// The rocket man shot down by the player.
bool KillRocketMan();
// Both lurkers shot down by the player, who stands past their respawn row.
bool KillLurkers();
// Vedezo at the front row's cover with no lurker left: his LURKERGO finds
// him there and his LURKERKILL tells the flow.
bool VedezoAtFront();
sFixedVector BesideVedezo();
// The breachers that are up shot down, and the next wave due at once.
bool BreachWave();

// From the launch to the first module's hand-over.
std::vector<sKitStep> FirstModuleSteps();

// --- the second module ------------------------------------------------------------------

// Beside Vuze's place, inside its 30-unit area, outside the 5-unit marker.
inline constexpr sFixedVector kNearHengs{-5702901 - 10 * kFixedOne, -3781058, 0};

bool DecoyLeaves();
// The player boat reaching the route node before the node given, where it
// is: its own report tells the flow the index given. (Moving the boat
// there would carry the player, who rides it, down the river with it.)
bool BoatAtNode(int32_t node);
bool BoatAtNode2();
bool BoatAtNode3();
bool BoatAtNode4();
bool BoatPastNode7();
// Vevar's car at the end of its road: his escape stops it and reports.
bool VevarArrives();
// The player and Vedezo at the point, as they drive there together.
bool BothTo(const sFixedVector& point);
bool BothToHengs();
bool BothNearHengs();
bool KillVevar();
// What a dead Vuze dropped, where the outro puts the player.
bool ClearDroppedCash();
// The credits the pass starts, cut to their first screen: what they do is
// the end game's, and its tests'. CreditsStarted tells whether they came
// since it was last cleared.
bool CutTheCreditsShort();
bool& CreditsStarted();

// From the second module's gate scene to its pass.
std::vector<sKitStep> SecondModuleSteps();

// The second module launched by itself and on to the state, the player
// taken along the pass's way; null when the state is not reached in the
// frames given.
hesc01::cHES_C01B* LaunchSecondModuleTo(cHeadlessScriptRunner& runner, std::string_view state, int32_t frames);
// A run ended by hand: the module stopped without a pass, the world left
// to settle and the restart offer turned down.
void EndSecondModuleByHand(cHeadlessScriptRunner& runner, int32_t settleFrames, int32_t restFrames);

}  // namespace hesc01steps

// The random characters reached as a player reaches them: from a game with
// the first mission passed (a save of the game's own stands for it), he
// walks the streets until the encounter manager puts the character at his
// corner, walks up to him, and plays the encounter the intro leaves him
// with on the keys and its screen by touch. Drives stand in for
// themselves. Nothing here is made in the world: the character, the car and
// the people are the world's and the module's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/ProcessLists.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "gui/minigames/BugPlantingApp.h"
#include "missions/ken_a/kena01.h"
#include "missions/main/MissionDirector.h"
#include "missions/random_chars/RandomCharFrame.h"
#include "missions/random_chars/RndCh02.h"
#include "script/runtime/TimeOfDay.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

namespace {

constexpr int32_t kUnit = kFixedOne;
// 06:00, when the day-only encounters are offered.
constexpr int32_t kDayStart = 6 * 4096 + 1;

class PlayThroughRandomCharsTest : public ::testing::Test {
protected:
    bool StartAfterTheFirstMission() {
        std::string error;
        if (mPlay.StartAfterMission(kena01::kMissionId, error)) return true;
        ADD_FAILURE() << error;
        return false;
    }

    // Where the player stands, in units, for a failure's message.
    std::string Where() const {
        const sFixedVector at = mPlay.PlayerPosition();
        char text[64];
        std::snprintf(text, sizeof(text), "(%.1f, %.1f, %.1f)", at.x / 4096.0, at.y / 4096.0, at.z / 4096.0);
        return text;
    }

    cPlayThrough mPlay;
};

// The character of the module standing within two units of the point, as
// the encounter manager stands him there; null while none does.
const cPed* CharacterAt(const rndchar::sModule& module, const sFixedVector& point) {
    cProcessListIterator walk;
    for (cEntity* entity = walk.Begin(kAllEntityLists); entity != nullptr; entity = walk.Next()) {
        const auto* ped = dynamic_cast<const cPed*>(entity);
        if (ped == nullptr || ped->GetPedType() != module.pedType) continue;
        const sFixedVector at = ped->GetPosition();
        if (std::abs(at.x - point.x) <= 2 * kUnit && std::abs(at.y - point.y) <= 2 * kUnit) return ped;
    }
    return nullptr;
}

rndch02::cRND_CH02* RndCh02() {
    return SlotMissionMain<rndch02::cRND_CH02>(rndch02::kModule.descriptor);
}
std::string_view RndCh02State() { return StateOf(RndCh02()); }

// Giorgio's first encounter: the save loads before dawn on start avenue.
// He walks west along it to where Giorgio's corner is out of sight and
// waits for the day; Giorgio comes, he walks up to him and the encounter
// starts. The intro over, the drive to the car park stands in for itself:
// he comes on foot from up the car park's lane, into the round about the
// van, onto the spot behind it facing it, and plants the bug by touch. The
// outro plays and the encounter is passed.
TEST_F(PlayThroughRandomCharsTest, GiorgiosVanIsBuggedByTouchFromTheSpotBehindIt) {
    using namespace rndch02;
    ASSERT_TRUE(StartAfterTheFirstMission());
    ASSERT_LT(GetTimeOfDay(), kDayStart) << "the save is from before dawn";
    const sFixedVector corner = rndchar::EncounterStart(kModule, 0);
    // Up the avenue from the corner: outside the reach in which the
    // manager holds a character back, and where the corner is out of view.
    constexpr sFixedVector kUpTheAvenue{300 * kUnit, 22 * kUnit, 0};
    ASSERT_TRUE(mPlay.WalkTo(kUpTheAvenue, 2 * kUnit, 900)) << Where();
    ASSERT_TRUE(mPlay.Until(4000, [] { return GetTimeOfDay() >= kDayStart; }));
    ASSERT_TRUE(mPlay.Until(600, [&] { return CharacterAt(kModule, corner) != nullptr; })) << "Giorgio came";
    ASSERT_TRUE(mPlay.WalkUntil(corner, 1200, [] { return MissionDirector().IsMissionRunning(); })) << Where();
    ASSERT_EQ(MissionDirector().ActiveRecord().missionId, kModule.missionId);
    ASSERT_TRUE(mPlay.Until(3000, [] { return RndCh02State() == "cRND_CH02::StartMission0"; })) << RndCh02State();
    ASSERT_TRUE(mPlay.Until(300, [this] { return mPlay.HasControl(); }));
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kGoToCarText));

    // The drive leaves him up the lane east of the van, outside its round.
    mPlay.Player().SetPosition({kSpot.x + 35 * kUnit, kSpot.y, 0});
    mPlay.Frames(30);
    ASSERT_TRUE(mPlay.WalkUntil(kSpot, 600, [] { return RndCh02State() == "cRND_CH02::NearCarMission0"; }))
        << Where();
    EXPECT_TRUE(cPlayThrough::WasObjectiveShown(kTakePositionText));
    // Onto the spot: walking in from the east he faces the van.
    ASSERT_TRUE(mPlay.WalkTo(kSpot, kUnit / 2, 600)) << "stopped at " << Where();
    ASSERT_TRUE(mPlay.Until(120, [] { return IsScreenUp(Gui::cBugPlantingApp::kAppId); }))
        << RndCh02State() << " at " << Where();

    ASSERT_TRUE(mPlay.PlantBug());
    ASSERT_TRUE(mPlay.Until(3000, [] { return !MissionDirector().IsMissionRunning(); })) << RndCh02State();
    EXPECT_EQ(rndchar::GetCharacterProgress(kModule.progressIndex), 1) << "the first encounter passed";
}

}  // namespace

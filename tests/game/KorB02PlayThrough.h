#pragma once
// KOR_B02 played as a player plays it from its walk-in to its bomb armed:
// the play-throughs that reach its bomb and those that go on past it share
// the way there.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/vehicles/Vehicle.h"
#include "gui/minigames/BombPlantingApp.h"
#include "missions/kor_xin/KORB02.h"
#include "tests/game/PlayThrough.h"
#include "tests/game/PlayThroughMissions.h"

inline std::string_view KorB02State() { return StateOf(korb02::RunningMission()); }

// Up to the van's driver's door, on his side of it.
inline bool WalkUpToKorB02Van(cPlayThrough& play, const cVehicle& van) {
    const sShortVector right = van.GetRight();
    const sFixedVector at = van.GetPosition();
    constexpr int32_t kBeside = 2;
    return play.WalkTo({at.x - right.x * kBeside, at.y - right.y * kBeside, 0}, kFixedOne, 900);
}

// From the van's first stop beside him (the mission in GetInVan, his
// controls back): into the van, to the crate (the drive stands in for
// itself up to the last stretch), out beside it for the bombs, back in, to
// the warehouse's marker, into the building's spot, the bomb thrown with a
// finger on the game and armed on its keypad by touch.
inline ::testing::AssertionResult PlayKorB02ToItsBomb(cPlayThrough& play) {
    using namespace korb02;
    const auto failed = [](std::string_view step) {
        return ::testing::AssertionFailure() << step << " (" << KorB02State() << ")";
    };
    cKOR_B02* mission = RunningMission();
    if (mission == nullptr) return failed("the mission runs");
    auto* van = dynamic_cast<cVehicle*>(mission->van.GetEntity());
    if (van == nullptr) return failed("the van at the garage");
    if (!WalkUpToKorB02Van(play, *van)) return failed("walked up to the van");
    if (!play.GetIn(600) || play.Player().GetVehicle() != van) return failed("got into the van");
    if (!play.Until(60, [] { return KorB02State() == "cKOR_B02::GetBomb"; })) return failed("sent for the bombs");

    // The drive ends on the road short of the crate; he drives on up to it
    // and gets out beside it, which takes the bombs.
    constexpr int32_t kShortOfIt = 25 * kFixedOne;
    const sFixedVector byTheCrate{kBombsCrate.x - 3 * kFixedOne, kBombsCrate.y, 0};
    play.PutVehicleAt(*van, {byTheCrate.x - kShortOfIt, byTheCrate.y, 0}, 90);
    play.DriveTo(byTheCrate, 2 * kFixedOne, 900);
    if (!play.GetOut(300)) return failed("out by the crate");
    if (!play.Until(120, [mission] { return mission->bombsCollected != 0; })) return failed("the bombs taken");
    if (!WalkUpToKorB02Van(play, *van) || !play.GetIn(600)) return failed("back into the van");
    if (!play.Until(60, [] { return KorB02State() == "cKOR_B02::GoToWarehouse"; })) return failed("sent to the warehouse");

    // To the warehouse's marker, where everyone gets out.
    play.PutVehicleAt(*van, {kWarehouseMarker.x, kWarehouseMarker.y - kShortOfIt, 0}, 0);
    play.DriveTo(kWarehouseMarker, 2 * kFixedOne, 900);
    if (!play.Until(900, [&play] { return KorB02State() == "cKOR_B02::PlantBombs" && play.HasControl(); })) {
        return failed("parked at the warehouse, all out");
    }

    // Into the building's spot: the bomb comes to his hand, and a finger on
    // the game throws it.
    if (!play.WalkUntil(kBombSite, 900, [mission] { return mission->bombSite.armed != 0; })) {
        return failed("walked into the bomb's spot");
    }
    play.Frames(10);
    if (!play.ThrowItem()) return failed("the bomb's control");
    if (!play.Until(120, [] { return IsScreenUp(Gui::cBombPlantingApp::kAppId); })) {
        return failed("the throw opens the keypad");
    }
    if (!play.PlantBomb()) return failed("the bomb armed by his fingers");
    return ::testing::AssertionSuccess();
}

#pragma once
// A zeroed live save record, fresh statistics over it and player 0 in play,
// on fresh pools for the player and the stand-in entities the tests make.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/EntityAttachments.h"
#include "engine/core/GameStats.h"
#include "engine/core/ProcessLists.h"
#include "engine/core/SaveGame.h"
#include "engine/core/SectorGrid.h"
#include "engine/peds/Player.h"
#include "engine/vehicles/Vehicle.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tests/engine/peds/PlayerTestSupport.h"

// Only the vehicle's category and repairs are read.
class cStandInVehicle : public cVehicle {
public:
    cStandInVehicle() : cVehicle(1, 0, 40) {}
    void Render(const cBaseCam&) override {}
};

class cLivePlayerTest : public cSystemPoolsTest {
protected:
    void SetUp() override {
        // The world's objects hold empty references from their first use on;
        // made before the fixture counts the null proxy's references.
        TouchPlayerWorld();
        cSystemPoolsTest::SetUp();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        GameStats().Init();
        CreatePlayerPools();
        mPlayer = &PlacePlayer(0, {});
    }
    void TearDown() override {
        DestroyPlayers();
        ProcessLists().ClearProcessLists();
        std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
        cSystemPoolsTest::TearDown();
    }

    cPlayer* mPlayer = nullptr;
};

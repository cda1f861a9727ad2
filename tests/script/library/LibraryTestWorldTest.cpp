// The shared library test world's frame runs the attachments step as the
// game's frame does: an entity attached in a test moves with its partner
// from the next frame on, and stays where it was left once detached.

#include <gtest/gtest.h>

#include "script/runtime/EntityHandle.h"
#include "script/runtime/PedHandle.h"
#include "script/runtime/VehicleHandle.h"
#include "tests/script/library/LibraryTestWorld.h"

namespace {

using LibraryWorldTest = cLibraryWorldTest;

TEST_F(LibraryWorldTest, AnAttachedEntityFollowsItsPartnerFrameByFrame) {
    auto* car = new cLibraryCar();
    car->SetPosition(At(10, 10));
    const Vehicle vehicle(car);
    auto* ped = new cLibraryPed(At(-20, 5));
    const Ped rider(ped);
    // Mode 3: the partner's position plus the offset.
    ASSERT_TRUE(rider.AttachTo(vehicle, At(0, 0, 2), 3));
    ASSERT_TRUE(rider.IsAttached());

    RunFrame();
    EXPECT_EQ(ped->GetPosition().x, Units(10));
    EXPECT_EQ(ped->GetPosition().y, Units(10));
    EXPECT_EQ(ped->GetPosition().z, Units(2));

    for (const double x : {25.0, 40.0}) {
        car->SetPosition(At(x, -15));
        RunFrame();
        EXPECT_EQ(ped->GetPosition().x, Units(x)) << x;
        EXPECT_EQ(ped->GetPosition().y, Units(-15)) << x;
    }

    ASSERT_TRUE(rider.Detach());
    RunFrame();
    EXPECT_FALSE(rider.IsAttached());
    car->SetPosition(At(-60, -60));
    RunFrame();
    EXPECT_EQ(ped->GetPosition().x, Units(40)) << "let go, it stays";
    EXPECT_EQ(ped->GetPosition().y, Units(-15));
}

}  // namespace

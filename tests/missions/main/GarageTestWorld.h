#pragma once
// The world the garage manager and its handlers are tested in: the main
// script's flow world with vehicle models that stream in, engine garages
// written in the "garages.dat" layout at the points a test names, and a
// fresh garage manager that goes with the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Garages.h"
#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "missions/main/GarageManager.h"
#include "script/runtime/GarageCommands.h"
#include "tests/engine/core/GarageFileBytes.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/vehicles/VehicleModelRig.h"
#include "tests/missions/main/FlowTestWorld.h"

namespace garage_test {

constexpr int32_t kUnit = 4096;
constexpr int32_t U(double units) { return static_cast<int32_t>(units * 4096.0); }

using garage_bytes::GarageFile;
using garage_bytes::sEngineGarage;

// The save record's script section and the stored-car fields in it.
constexpr uint32_t kScript = 1144;
constexpr uint32_t kSlotGarage = 1907;
constexpr uint32_t kSlotModel = 1928;
constexpr uint32_t kSlotColourWords = 28;
constexpr uint32_t kSlotProof = 1974;
constexpr uint32_t kSlotFacing = 1995;

inline uint8_t& ScriptByte(uint32_t offset) { return SaveGameRecord().bytes[kScript + offset]; }

// Slot s's colour: 5 bits at 5 * (s mod 6) of little-endian word 7 + s / 6.
inline uint32_t ColourWord(uint32_t slot) {
    const uint32_t at = kSlotColourWords + 4 * (slot / 6);
    return static_cast<uint32_t>(ScriptByte(at)) | (static_cast<uint32_t>(ScriptByte(at + 1)) << 8) |
           (static_cast<uint32_t>(ScriptByte(at + 2)) << 16) | (static_cast<uint32_t>(ScriptByte(at + 3)) << 24);
}
inline uint32_t RecordColour(uint32_t slot) { return (ColourWord(slot) >> (5 * (slot % 6))) & 31u; }
inline void SetRecordColour(uint32_t slot, uint32_t colour) {
    const uint32_t at = kSlotColourWords + 4 * (slot / 6);
    uint32_t word = ColourWord(slot);
    const uint32_t shift = 5 * (slot % 6);
    word = (word & ~(31u << shift)) | ((colour & 31u) << shift);
    for (uint32_t b = 0; b < 4; ++b) ScriptByte(at + b) = static_cast<uint8_t>(word >> (8 * b));
}

}  // namespace garage_test

class cGarageWorldTest : public cFlowWorldTest {
protected:
    void SetUp() override {
        cFlowWorldTest::SetUp();
        std::vector<vehicle_record_bytes::sRecordFields> records = cVehicleModelRig::Records();
        // Model 20 is a bike.
        records[20].category = 1;
        // Painted in every colour, so that a car keeps the colour the
        // garage gives it.
        models.emplace(records, std::vector<uint16_t>{}, cVehicleModelRig::PaintedModel());
    }
    void TearDown() override {
        ReleaseGarageManager();
        FreeGarages();
        models.reset();
        cFlowWorldTest::TearDown();
    }

    void LoadEngineGarages(const std::vector<garage_test::sEngineGarage>& garages) {
        ASSERT_TRUE(LoadGaragesFromBytes(garage_test::GarageFile(garages)));
    }
    static sFixedVector Interior(uint32_t engineIndex) {
        return Garage(GarageMgr()->Garage(engineIndex)).GetInteriorLocation().GetCentre();
    }
    static GarageManager& Manager() { return GetGarageManager(); }
    void PlacePlayer(const sFixedVector& at) { mPlayer->SetPosition(at); }

    std::optional<cVehicleModelRig> models;
};

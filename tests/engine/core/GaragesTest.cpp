/*
 * Drives the garage code from raw "garages.dat" bytes to moving doors. Most tests lay out a file
 * in memory, load it, and then read the garage table or step a door frame by frame; one goes
 * through the sample city plan and the archive instead. A door's life runs through attaching a
 * prop, opening or closing, and repeated updates that move the offset, the prop, its sound and the
 * callback. The table and the position pool are shared state: a load replaces the table, and the
 * fixture expects its areas back in the pool after each test.
 */
#include "engine/core/Garages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundManager.h"
#include "engine/core/AreaPrimitive.h"
#include "engine/foundation/RomArchive.h"
#include "engine/foundation/Trace.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/PropManager.h"
#include "tests/engine/audio/SoundManagerTestSupport.h"
#include "tests/engine/core/EntityTestSupport.h"
#include "tests/engine/foundation/RecordBytes.h"
#include "tests/engine/world/PropTestSupport.h"
#include "tests/platform/host/TestFolders.h"
#include "tools/sampledata/ArchiveWriter.h"
#include "tools/sampledata/CityPlaces.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/GarageWriter.h"
#include "tools/sampledata/PakSources.h"

namespace {

using record_bytes::Put16;
using record_bytes::Put32;
using record_bytes::Put8;

// Converts units to 4.12 fixed point, 4096 to the unit, so U(3.5) is 14336. The cast drops any
// fraction towards zero, which is why sizes such as 14.4 are written in hex below.
constexpr int32_t U(double v) { return static_cast<int32_t>(v * 4096.0); }

// The two types differ only so that a test can show a door prop binding by type as well as by
// place.
constexpr uint16_t kDoorType = 51;
constexpr uint16_t kOtherDoorType = 52;

// One record in file order: position in 4.12, then a signed heading with 65536 steps to a full
// turn, so 0x4000 is 90 degrees.
struct sGarageRecord {
    int32_t x, y, z;
    int16_t heading;
    uint16_t doorType;
};

// "garages.dat" laid out by hand: 16 bytes a record.
std::vector<uint8_t> GarageFile(const std::vector<sGarageRecord>& records, size_t extraBytes = 0) {
    // The five fields cover all 16 bytes of a record, so the 0xAB fill survives only in the extra
    // bytes. A loader that took the ragged tail for a record would read junk there, not zeros.
    std::vector<uint8_t> bytes(records.size() * 16 + extraBytes, 0xAB);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = i * 16;
        Put32(bytes, at + 0, static_cast<uint32_t>(records[i].x));
        Put32(bytes, at + 4, static_cast<uint32_t>(records[i].y));
        Put32(bytes, at + 8, static_cast<uint32_t>(records[i].z));
        Put16(bytes, at + 12, static_cast<uint16_t>(records[i].heading));
        Put16(bytes, at + 14, records[i].doorType);
    }
    return bytes;
}

// Gives each test an empty position list and a fresh start for garages, and checks afterwards that
// no area is left behind.
class GarageTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        cEntityWorldTest::SetUp();
        CreatePositionPool();
        ResetPositionList();
    }

    void TearDown() override {
        // The garages hold their areas in the position pool, so they have to be freed before the
        // two checks. A test that makes areas of its own must delete them before it ends, or the
        // free count falls short here.
        FreeGarages();
        EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
        EXPECT_EQ(PositionList().head, nullptr);
        cEntityWorldTest::TearDown();
    }

    static sGarage& Garage(uint32_t index) { return GarageMgr()->Garage(index); }

    // Makes a door prop on the heap that is not yet tied to a garage; AttachGarageDoor does that.
    // Tests that need the prop gone call its Delete themselves.
    static cDynamicProp& MakeProp(const sFixedVector& at) {
        auto* prop = new cDynamicProp(-1, 0, cDynamicProp::kNoSoundKind, 0);
        prop->SetPosition(at);
        // The door's sound record, as the prop manager gives garage doors.
        prop->SetSoundSlot(SoundManager().RegisterEntity(prop, 6, -1));
        return *prop;
    }
};

// --- the file and the areas ---

struct sAreaCase {
    // Expected sizes and shifts are in 4.12. A quarter turn swaps the x and y half sizes and moves
    // the entrance's shift from y to x.
    const char* name;
    int16_t heading;
    // Half sizes of the inside and the entrance, and the entrance's shift.
    int32_t insideX, insideY;
    int32_t entranceX, entranceY;
    int32_t shiftX, shiftY;
};

TEST_F(GarageTest, RecordsBuildClosedGaragesWithTurnedAreas) {
    // 14.4, 9.6 and 4.8 are 0xE666, 0x9999 and 0x4CCC in 4.12.
    const sAreaCase cases[] = {
        {"heading 0", 0, U(6), U(10), 0xE666 / 2, 0x9999 / 2, 0, 0x4CCC},
        {"heading 90", 0x4000, U(10), U(6), 0x9999 / 2, 0xE666 / 2, 0x4CCC, 0},
    };
    for (const sAreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        const sFixedVector at = {U(-700), U(-450), U(3.5)};
        // Loading replaces the table, so each case can expect a count of one and look at index 0.
        ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{at.x, at.y, at.z, c.heading, kOtherDoorType}})));
        ASSERT_EQ(GarageMgr()->Count(), 1u);
        const sGarage& garage = Garage(0);
        EXPECT_EQ(garage.doorState, sGarage::kDoorClosed);
        EXPECT_EQ(garage.doorOffset, 0);
        // The base height is kept in whole units: 3.5 is 14336 in 4.12, and dropping the fraction
        // leaves 3.
        EXPECT_EQ(garage.baseHeight, 3);
        EXPECT_EQ(garage.heading, c.heading);
        EXPECT_EQ(garage.doorPropType, kOtherDoorType);

        const sAreaPrimitive& inside = *garage.inside;
        EXPECT_EQ(inside.RefCount(), 1);
        EXPECT_EQ(inside.Shape(), sAreaPrimitive::kShapeBox);
        EXPECT_EQ(inside.centre.x, at.x);
        EXPECT_EQ(inside.centre.y, at.y);
        EXPECT_EQ(inside.centre.z, at.z);
        EXPECT_EQ(inside.size1, c.insideX);
        EXPECT_EQ(inside.size2, c.insideY);
        EXPECT_EQ(inside.size3, 0);

        const sAreaPrimitive& entrance = *garage.entrance;
        EXPECT_EQ(entrance.RefCount(), 1);
        // The entrance is centred 4.8 units from the garage's point, along +y at heading 0 and
        // along +x at 90 degrees.
        EXPECT_EQ(entrance.centre.x, at.x + c.shiftX);
        EXPECT_EQ(entrance.centre.y, at.y + c.shiftY);
        // Its base 0.5 up, half of its 1.0 height above that.
        EXPECT_EQ(entrance.centre.z, at.z + U(1.0));
        EXPECT_EQ(entrance.size1, c.entranceX);
        EXPECT_EQ(entrance.size2, c.entranceY);
        EXPECT_EQ(entrance.size3, U(0.5));

        // A flat box: z does not matter, the edge does.
        EXPECT_TRUE(inside.ContainsPoint({at.x + c.insideX, at.y - c.insideY, at.z + U(50)}, kFixedOne));
        // The edge itself counts as inside and one step of 1/4096 beyond it does not. At heading 0
        // the x half size is 24576, so an offset of 24576 is in and 24577 is out.
        EXPECT_FALSE(inside.ContainsPoint({at.x + c.insideX + 1, at.y, at.z}, kFixedOne));
        EXPECT_FALSE(inside.ContainsPoint({at.x, at.y + c.insideY + 1, at.z}, kFixedOne));
    }
}

TEST_F(GarageTest, OverlongAndRaggedFilesKeepTheFirstThirtyWholeRecords) {
    std::vector<sGarageRecord> records;
    // The door type repeats the record's index, so reading type 29 from garage 29 shows that the
    // records were kept in file order.
    for (int32_t i = 0; i < 31; ++i) records.push_back({U(100 * i), 0, 0, 0, static_cast<uint16_t>(i)});
    cTraceCapture trace;
    // The file is 31 * 16 + 5 = 501 bytes: 31 whole records, one over the limit, and a tail of 5.
    // Both are traced, yet the load still succeeds.
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile(records, 5)));
    ASSERT_EQ(GarageMgr()->Count(), cGarageMgr::kMaxGarages);
    EXPECT_EQ(Garage(29).doorPropType, 29);
    EXPECT_TRUE(trace.Contains("5 bytes left over"));
    EXPECT_TRUE(trace.Contains("only the first 30"));

    // Loading again replaces the table; a short file adds nothing.
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({}, 15)));
    // Fifteen bytes hold no whole record, so the table ends up empty. The 30 garages before it
    // held two areas each, and the full free count shows that all 60 went back.
    EXPECT_EQ(GarageMgr()->Count(), 0u);
    EXPECT_EQ(PositionPool().FreeCount(), kPositionPoolCount);
}

TEST_F(GarageTest, ARecordWithoutRoomForItsAreasIsNotAdded) {
    // Circles use up the pool until one entry is left, while a garage needs two, one for the
    // inside and one for the entrance.
    std::vector<sAreaPrimitive*> filler;
    while (PositionPool().FreeCount() > 1) filler.push_back(sAreaPrimitive::MakeCircle(0, 0, U(1)));
    cTraceCapture trace;
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{0, 0, 0, 0, kDoorType}})));
    EXPECT_EQ(GarageMgr()->Count(), 0u);
    EXPECT_TRUE(trace.Contains("Areas"));
    // The last entry is still free, so a garage that fails to get both areas keeps neither.
    EXPECT_EQ(PositionPool().FreeCount(), 1);
    // The filler has to go before TearDown, which expects a full pool.
    for (sAreaPrimitive* area : filler) delete area;
}

// The world spans x -3500 to 3500 and y -2500 to 2500 units; a garage off
// it, or too high for a 16-bit base height, is skipped by name, and the
// distances to the ones kept stay in range.
TEST_F(GarageTest, RecordsOutsideTheWorldAreSkippedByName) {
    // The lower world edge belongs to the world and the upper one does not: x = U(-3500) is kept,
    // U(3500) - 1 is kept and U(3500) is skipped. Door types count up from 1 in case order, so
    // they identify the records that survive.
    const struct {
        const char* name;
        sGarageRecord record;
        bool kept;
    } cases[] = {
        {"west edge", {U(-3500), 0, 0, 0, 1}, true},
        {"east edge", {U(3500) - 1, U(2500) - 1, U(32767), 0, 2}, true},
        {"past the east edge", {U(3500), 0, 0, 0, 3}, false},
        {"past the south edge", {0, U(-2500) - 1, 0, 0, 4}, false},
        {"far corner", {INT32_MIN, INT32_MAX, 0, 0, 5}, false},
        {"too high", {0, 0, U(32768), 0, 6}, false},
        {"too deep", {0, 0, U(-32769), 0, 7}, false},
    };
    std::vector<sGarageRecord> records;
    for (const auto& c : cases) records.push_back(c.record);
    cTraceCapture trace;
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile(records)));
    std::vector<uint16_t> kept;
    for (uint32_t i = 0; i < GarageMgr()->Count(); ++i) kept.push_back(Garage(i).doorPropType);
    std::vector<uint16_t> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kept) expected.push_back(c.record.doorType);
        // The trace gives the record's index in the file, not in the table. The case past the east
        // edge has door type 3 and is reported as garage 2, although only two garages were kept
        // before it.
        EXPECT_EQ(trace.Contains("garage " + std::to_string(c.record.doorType - 1) + " at"), !c.kept) << trace.Lines();
    }
    EXPECT_EQ(kept, expected);
    EXPECT_TRUE(trace.Contains("garages.dat")) << trace.Lines();
    // The garage kept at the east edge is about 500, 500 and 767 units away on the three axes, the
    // one at the west edge 6500, 2000 and 32000. Sums of squares this large must not wrap, or the
    // wrong one would win.
    EXPECT_EQ(NearestGarage({U(3000), U(2000), U(32000)}).doorPropType, 2);
}

TEST_F(GarageTest, LoadsTheSampleGaragesThroughTheArchive) {
    std::string text;
    std::string error;
    // The plan's text is parsed, encoded to garage records and packed into an archive, so the
    // loader reads the same bytes the sample tools write.
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan city;
    ASSERT_TRUE(ParseCityPlan(text, city, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeCityGarages(city, bytes, &error)) << error;

    cTestFolders folders;
    const std::vector<sArchiveFile> files = {{"garages.dat", bytes}};
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), files, &error)) << error;
    // The archive is initialised after the file has been written, and again after the rewrite
    // further down, so that LoadGarages finds the current contents.
    RomArchive().InitWithoutResourceManager();

    ASSERT_TRUE(LoadGarages());
    ASSERT_EQ(GarageMgr()->Count(), CityGaragesInWorld(city).size());
    ASSERT_GE(GarageMgr()->Count(), 1u);
    // Each garage on the plan's ground stands where the scripts fix its
    // point, which may be a lot, open ground or the pavement before it, but
    // never water or a carriageway; 10 units in from its door, which opens
    // the way the garage faces onto somewhere a car can come out.
    size_t onThePlan = 0;
    for (uint32_t i = 0; i < GarageMgr()->Count(); ++i) {
        SCOPED_TRACE(i);
        const sFixedVector centre = Garage(i).inside->centre;
        // Garages may stand in the world but off the plan, where there is no surface to look up.
        // They are passed over, and the count after the loop makes sure that at least one was
        // really checked.
        if (!PlanReaches(city, centre.x / 4096.0, centre.y / 4096.0)) continue;
        ++onThePlan;
        // Garage points are in world coordinates and the surface lookup takes plan coordinates, so
        // the world position of the plan's origin is subtracted.
        const double x = centre.x / 4096.0 - city.WorldX(0);
        const double y = centre.y / 4096.0 - city.WorldY(0);
        const eSurface under = city.SurfaceAt(x, y).kind;
        EXPECT_TRUE(under != eSurface::kWater && under != eSurface::kRoad && under != eSurface::kJunction &&
                    under != eSurface::kCrossing)
            << "surface " << static_cast<int>(under) << " under " << centre.x / 4096.0 << ", " << centre.y / 4096.0;
        // Turns the 16-bit heading into radians. With sine on x and cosine on y below, heading 0
        // looks along +y and 0x4000 along +x, the same way the entrance is shifted.
        const double heading = GetGarageHeading(Garage(i)) * 2 * 3.14159265358979 / 65536;
        // Half a unit past the door.
        const eSurface outside = city.SurfaceAt(x + 10.5 * std::sin(heading), y + 10.5 * std::cos(heading)).kind;
        EXPECT_TRUE(outside != eSurface::kBuilding && outside != eSurface::kWater) << static_cast<int>(outside);
    }
    EXPECT_GE(onThePlan, 1u);
    const sFixedVector start{U(city.WorldX(city.Starts()[0].x)), U(city.WorldY(city.Starts()[0].y)), 0};
    // Compared by address, since the empty garage is one shared entry handed out when there is no
    // garage to return.
    EXPECT_NE(&NearestGarage(start), &EmptyGarage());

    // A file the archive lacks leaves an empty table.
    cTraceCapture trace;
    ASSERT_TRUE(WriteRomArchive(folders.Bundle(), {}, &error)) << error;
    RomArchive().InitWithoutResourceManager();
    EXPECT_FALSE(LoadGarages());
    EXPECT_TRUE(trace.Contains("garages.dat"));
    // A failed load still leaves a manager in place with no garages in it, so callers can ask for
    // the count without a null check.
    ASSERT_NE(GarageMgr(), nullptr);
    EXPECT_EQ(GarageMgr()->Count(), 0u);
}

TEST_F(GarageTest, WriterLaysOutRecordsAndNamesTheBadLine) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ConvertGarageText("# a garage\ngarage -1.5 2 0.25 -90 513  # west\n", bytes, &error)) << error;
    // Little-endian fields: -1.5 is -6144 or 0xFFFFE800, 2 is 0x2000, 0.25 is 0x400, -90 degrees
    // is 0xC000 and 513 is 0x0201. The comment after # adds nothing to the output.
    const std::vector<uint8_t> expected = {0x00, 0xE8, 0xFF, 0xFF, 0x00, 0x20, 0x00, 0x00,
                                           0x00, 0x04, 0x00, 0x00, 0x00, 0xC0, 0x01, 0x02};
    EXPECT_EQ(bytes, expected);

    const char* bad[][2] = {
        {"garage 0 0 0 0 51\ngarage 0 0 0\n", "line 2: expected"},
        {"\ngarage 0 x 0 0 51\n", "line 2: \"x\" is not a position"},
        {"garage 0 0 0 400 51\n", "line 1: \"400\" is not a heading"},
        {"garage 0 0 0 0 70000\n", "line 1: \"70000\" is not a door prop type"},
    };
    for (const auto& [source, message] : bad) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(ConvertGarageText(source, bytes, &error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
    std::string many;
    for (int i = 0; i < 31; ++i) many += "garage 0 0 0 0 1\n";
    // The writer refuses a 31st garage outright, where the loader would keep the first 30 and
    // trace the rest.
    EXPECT_FALSE(ConvertGarageText(many, bytes, &error));
    EXPECT_NE(error.find("line 31: more than 30 garages"), std::string::npos) << error;
}

// --- doors ---

TEST_F(GarageTest, OpeningTakesSixteenFramesThenFiresTheCallbackOnce) {
    // Base height 5: an open door stands at 8.0, past what 16 bits hold.
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{U(10), U(20), U(5), 0, kDoorType}})));
    sGarage& garage = Garage(0);
    cDynamicProp& prop = MakeProp({U(10), U(20), U(5)});
    // Attaching stores the prop in the garage and also stops it from blocking, although the door
    // is still closed. The next update sets blocking from the door's state.
    AttachGarageDoor(kDoorType, prop);
    ASSERT_EQ(garage.door.Target(), &prop);
    EXPECT_FALSE(prop.IsCollidable());

    cRecordingHandler handler;
    garage.openedCallback = handler.Handle(77);
    // Opening only changes the state here; the offset does not move until the first update.
    OpenGarageDoor(garage);
    EXPECT_EQ(garage.doorState, sGarage::kDoorOpening);
    EXPECT_FALSE(prop.IsCollidable());

    for (int32_t step = 1; step <= 15; ++step) {
        UpdateGarageDoor(garage);
        // A step is 819, about 0.2 units, and the full travel is 12288, or 3.0 units. Fifteen
        // steps reach 12285, so a sixteenth is needed for the last 3.
        ASSERT_EQ(garage.doorOffset, 819 * step) << step;
        EXPECT_EQ(garage.doorState, sGarage::kDoorOpening);
        EXPECT_TRUE(prop.IsCollidable());
        EXPECT_TRUE(handler.calls.empty());
        // The prop shows where the door stood before the step.
        EXPECT_EQ(prop.GetPosition().z, 819 * (step - 1) + U(5));
    }
    EXPECT_EQ(garage.doorOffset, 12285);
    // A full step would give 12285 + 819 = 13104, so the offset is held at 12288. The state change
    // and the callback both happen in this same update.
    UpdateGarageDoor(garage);
    EXPECT_EQ(garage.doorOffset, 12288);
    EXPECT_EQ(garage.doorState, sGarage::kDoorOpen);
    EXPECT_EQ(handler.calls, std::vector<uint32_t>{77});
    // The moving door's loop, asked for every step, in one slot.
    const sSoundSlot* sound = FindEntitySound(prop.SoundSlot(), 88);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->volume, 127);
    EXPECT_EQ(sound->maxDistance, 1500);
    EXPECT_EQ(sound->variant, cSoundManager::kNoVariant);
    EXPECT_EQ(sound->keepAlive, 1);

    // Open: silent, the door at 3.0 above the base and not blocking.
    SoundManager().StopEntitySounds(prop.SoundSlot(), true);
    // The loop was stopped just before, so a sound found after this update could only have been
    // started by it. The prop trails the offset by one update, so this is also the first one to
    // show it fully raised, at 12288 + 20480 = 32768.
    UpdateGarageDoor(garage);
    EXPECT_EQ(FindEntitySound(prop.SoundSlot(), 88), nullptr);
    EXPECT_EQ(prop.GetPosition().z, 12288 + U(5));
    EXPECT_EQ(prop.GetPosition().x, U(10));
    EXPECT_FALSE(prop.IsCollidable());
    EXPECT_EQ(handler.calls.size(), 1u);
}

TEST_F(GarageTest, ClosingTakesSixteenFramesAndBlocksThroughout) {
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{0, 0, 0, 0, kDoorType}})));
    sGarage& garage = Garage(0);
    cDynamicProp& prop = MakeProp({0, 0, 0});
    AttachGarageDoor(kDoorType, prop);
    // Sets up an open door without running the sixteen opening steps. Offset and state have to be
    // set together, as the updates work from both.
    garage.doorOffset = sGarage::kDoorOpenOffset;
    garage.doorState = sGarage::kDoorOpen;

    CloseGarageDoor(garage);
    EXPECT_EQ(garage.doorState, sGarage::kDoorClosing);
    for (int32_t step = 1; step <= 15; ++step) {
        UpdateGarageDoor(garage);
        ASSERT_EQ(garage.doorOffset, 12288 - 819 * step) << step;
        EXPECT_TRUE(prop.IsCollidable());
    }
    EXPECT_EQ(garage.doorOffset, 3);
    EXPECT_EQ(garage.doorState, sGarage::kDoorClosing);
    // The offset stands at 12288 - 12285 = 3, and a full step would take it to -816, so it stops
    // at 0 and the door becomes closed.
    UpdateGarageDoor(garage);
    EXPECT_EQ(garage.doorOffset, 0);
    EXPECT_EQ(garage.doorState, sGarage::kDoorClosed);
    EXPECT_TRUE(prop.IsCollidable());
}

TEST_F(GarageTest, DoorsRunWithoutTheirPropAndSkipDeadReceivers) {
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{0, 0, 0, 0, kDoorType}, {U(50), 0, 0, 0, kDoorType}})));
    auto* handler = new cRecordingHandler;
    Garage(0).openedCallback = handler->Handle(1);
    // The garage's handle refers to the handler weakly. Deleting the handler before the door is up
    // means that the last opening step finds no receiver and has to carry on without the call.
    delete handler;
    OpenGarageDoor(Garage(0));
    OpenGarageDoor(Garage(1));
    // One UpdateGarages call steps both doors once, so sixteen calls open them just as sixteen
    // single updates would.
    for (int32_t step = 0; step < 16; ++step) UpdateGarages();
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Garage(i).doorState, sGarage::kDoorOpen);
        EXPECT_EQ(Garage(i).doorOffset, 12288);
    }
    EXPECT_FALSE(AnyRecordHolds(88)) << "no prop, no sound";

    // A door prop that goes away is skipped from then on.
    cDynamicProp& prop = MakeProp({U(50), 0, 0});
    AttachGarageDoor(kDoorType, prop);
    ASSERT_EQ(Garage(1).door.Target(), &prop);
    // Deleting the prop clears the garage's weak reference to it, so the updates that follow move
    // the offset alone.
    prop.Delete(true);
    EXPECT_EQ(Garage(1).door.Target(), nullptr);
    CloseGarageDoor(Garage(1));
    UpdateGarageDoor(Garage(1));
    EXPECT_EQ(Garage(1).doorOffset, 12288 - 819);
}

// A receiver that shuts the door again as soon as it is open.
class cClosingHandler : public cEventHandler {
public:
    explicit cClosingHandler(sGarage& garage) : mGarage(garage) {}
    // Runs inside UpdateGarageDoor, while the update that opened the door is still under way.
    void HandleEvent(uint32_t) override { CloseGarageDoor(mGarage); }

private:
    sGarage& mGarage;
};

TEST_F(GarageTest, ACallbackThatClosesTheDoorIsNotUndone) {
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{0, 0, 0, 0, kDoorType}})));
    sGarage& garage = Garage(0);
    cClosingHandler handler(garage);
    garage.openedCallback = sCallbackHandle(handler.WeakProxy(), 3);
    OpenGarageDoor(garage);
    // The sixteenth update reaches 12288 and calls the handler, which sets the state to closing.
    // Were the open state written after the call, the close would be lost; the offset stays at
    // 12288 because closing starts moving with the next update.
    for (int32_t step = 0; step < 16; ++step) UpdateGarageDoor(garage);
    EXPECT_EQ(garage.doorState, sGarage::kDoorClosing);
    EXPECT_EQ(garage.doorOffset, 12288);
}

// --- door props, nearest garage ---

TEST_F(GarageTest, DoorPropsBindToTheFirstGarageAtThemByTheirCoordinateSums) {
    // Two garages of one door type, the second one far up the diagonal.
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{U(100), U(100), 0, 0, kDoorType},
                                                 {U(200), U(200), 0, 0, kDoorType},
                                                 {U(200), U(200), 0, 0, kOtherDoorType}})));
    // Binding compares x + y sums, not each coordinate. A prop at 199, 201 has the sum 400, the
    // same as the second garage at 200, 200, and binds to it. A sum 4095 off still matches, while
    // one 4096 below does not.
    struct sCase {
        const char* name;
        sFixedVector at;
        uint16_t type;
        int32_t garage;  // -1: none
    } const cases[] = {
        {"at the first", {U(100), U(100), 0}, kDoorType, 0},
        {"sum 4095 above the first", {U(100) + 4095, U(100), 0}, kDoorType, 0},
        {"sum 4095 below the first", {U(100), U(100) - 4095, 0}, kDoorType, 0},
        {"sum 4096 below the first", {U(100) - 4096, U(100), 0}, kDoorType, -1},
        {"far below both", {U(-700), U(-450), 0}, kDoorType, -1},
        {"at the second", {U(199), U(201), 0}, kDoorType, 1},
        {"other type at the second", {U(200), U(200), 0}, kOtherDoorType, 2},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the bindings of the case before, so that a match can only come from this case's
        // prop.
        for (uint32_t i = 0; i < 3; ++i) Garage(i).door.Assign(nullptr);
        cDynamicProp& prop = MakeProp(c.at);
        AttachGarageDoor(c.type, prop);
        // Checks all three garages, so a prop bound to a second garage as well fails too. With -1
        // none of them may hold it.
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Garage(i).door.Target() == &prop, i == c.garage) << i;
        // A bound prop stops blocking at once, while one that found no garage is left as it was
        // made.
        EXPECT_EQ(prop.IsCollidable(), c.garage < 0);
        prop.Delete(true);
    }

    // The prop manager binds a door as it places a garage-door placement
    // where its garage stands; other placements are left. Once bound, the
    // manager shows the door, and the garage's steps set it by its state.
    const sFixedVector garage{U(-700), U(-450), 0};
    const sFixedVector far{U(700), U(450), 0};
    for (const sFixedVector& at : {garage, far}) SectorGrid().MakeResident(WorldToSector(at.x, at.y));
    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{garage.x, garage.y, 0, 0, kDoorType}})));
    const proptest::cScopedPropData definitions(kOtherDoorType + 1);
    // Same type and place as the garage but without the garage-door flag, so the flag alone keeps
    // it from binding.
    sPropPlacement plain{kDoorType, 0, 0, 0, garage};
    ASSERT_NE(PropManager().CreatePropFromPlacement(plain, 0), nullptr);
    EXPECT_EQ(Garage(0).door.Target(), nullptr);
    // Has the flag and the type, but its sum is 1150 units against the garage's -1150, so it finds
    // no garage.
    sPropPlacement elsewhere{kDoorType, kPlacementGarageDoor, 0, 0, far};
    ASSERT_NE(PropManager().CreatePropFromPlacement(elsewhere, 0), nullptr);
    EXPECT_EQ(Garage(0).door.Target(), nullptr);
    sPropPlacement placed{kDoorType, kPlacementGarageDoor, 0, 0, garage};
    cDynamicProp* door = PropManager().CreatePropFromPlacement(placed, 0);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(Garage(0).door.Target(), door);
    EXPECT_EQ(door->GetPosition().x, garage.x);
    // Attaching alone would leave the door not blocking; the manager shows it after binding, which
    // turns blocking back on.
    EXPECT_TRUE(door->IsCollidable());
    UpdateGarageDoor(Garage(0));
    EXPECT_TRUE(door->IsCollidable()) << "a closed door blocks";
    OpenGarageDoor(Garage(0));
    // Here the door was blocking beforehand, so this shows that OpenGarageDoor itself lets things
    // through, before any update has run.
    EXPECT_FALSE(door->IsCollidable());
    // The props placed by the manager are not deleted one by one, so the shared lists are cleared
    // before the test ends.
    ProcessLists().ClearProcessLists();
    PropCollisionList().Clear();
}

TEST_F(GarageTest, NearestGarageTakesTheFirstOfEqualDistances) {
    // With no garages loaded the lookup still returns a valid reference, the shared empty garage,
    // which reads as closed.
    EXPECT_EQ(&NearestGarage({0, 0, 0}), &EmptyGarage());
    EXPECT_EQ(EmptyGarage().doorState, sGarage::kDoorClosed);

    ASSERT_TRUE(LoadGaragesFromBytes(GarageFile({{U(10), 0, 0, 0, 1},
                                                 {U(-10), 0, 0, 0x2000, 2},
                                                 {0, U(30), U(5), -0x4000, 3}})));
    EXPECT_EQ(&NearestGarage({U(9), U(1), 0}), &Garage(0));
    EXPECT_EQ(&NearestGarage({U(-9), 0, 0}), &Garage(1));
    // The first two garages are both exactly 10 units away. Only a strictly smaller distance
    // replaces the best so far, so the earlier entry stays.
    EXPECT_EQ(&NearestGarage({0, 0, 0}), &Garage(0));
    // The distance is three-dimensional.
    EXPECT_EQ(&NearestGarage({0, U(20), U(5)}), &Garage(2));
    // The heading comes back as the signed value from the file: 0x2000 is 45 degrees and -0x4000
    // is -90.
    EXPECT_EQ(GetGarageHeading(Garage(1)), 0x2000);
    EXPECT_EQ(GetGarageHeading(Garage(2)), -0x4000);

    // Nothing nearer than the starting best answers the first entry.
    EXPECT_EQ(&NearestGarage({U(400000), U(400000), 0}), &Garage(0));
}

}  // namespace

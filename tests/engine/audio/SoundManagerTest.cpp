// The sound manager's records and positional sounds: registration, slots,
// looping definitions kept alive by their owners, the distance law, script
// loops and positional one-shots, and the definition table.
#include "engine/audio/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/engine/audio/SoundManagerTestSupport.h"

namespace {

constexpr uint16_t kNone = cSoundManager::kNoRecord;
constexpr int32_t kLoopDefinition = 88;  // a garage door: asked every frame
constexpr int32_t kOnceDefinition = 132;
// The manager compares this with a squared distance in whole units, so 2000 carries a little over
// 44 units (44 x 44 = 1936).
constexpr int32_t kFar = 2000;

// Tests share the game's one manager, which the scope resets before and after each of them. A test
// can therefore count on the eight script records being registered and on nothing else being left
// over.
class SoundManagerTest : public ::testing::Test {
protected:
    cSoundManager& Manager() { return SoundManager(); }

    // An owner-less object record at position.
    uint16_t Object(const sFixedVector& position = {}) {
        // With a null owner the record keeps the position written below. The null check lets a
        // refused registration come back as kNone, which the test of the 56th registration relies
        // on.
        const uint16_t record = Manager().RegisterEntity(nullptr, cSoundManager::kTypeObject, -1);
        if (sSoundEntity* entity = Manager().Record(record)) entity->position = position;
        return record;
    }

    // A frame with the player (and so the listener) at position.
    void Frame(const sFixedVector& position = {}, int32_t appId = 16) {
        // With app id 16 the frame leaves positional sounds allowed, while 0 makes Process turn
        // the 3D switch off. The listener follows playerPosition, so moving it changes every
        // distance without touching the records.
        sSoundFrame frame;
        frame.playerPosition = position;
        frame.appId = appId;
        Manager().Process(frame);
    }

    // Gives back the slot taken, or -1 when the manager refuses. The true passed on marks the
    // sound as positional, so it needs the 3D switch, and the final false keeps distance
    // attenuation on.
    int32_t Play(int32_t definition, uint16_t record, int32_t volume = 100, int32_t maxDistance = kFar) {
        return Manager().PlayEntitySound(definition, volume, record, maxDistance, cSoundManager::kNoVariant, true,
                                         nullptr, false);
    }

    // The scope must be declared before mVoices: members are built in declaration order and the
    // reference binds to the voices inside it.
    cFakeVoicesScope mScope;
    cFakeVoices& mVoices = mScope.voices;
};

TEST_F(SoundManagerTest, EightScriptRecordsAreTakenAtStartUpAndThe56thRegistrationIsRefused) {
    EXPECT_EQ(Manager().RegisteredCount(), 8);
    for (int32_t k = 0; k < cSoundManager::kScriptRecordCount; ++k) {
        EXPECT_EQ(Manager().ScriptRecords()[static_cast<size_t>(k)], k);
        EXPECT_EQ(Manager().Record(static_cast<uint16_t>(k))->type, cSoundManager::kTypeScript);
    }
    std::vector<uint16_t> records;
    // The script records take 0 to 7, which leaves 47 registrations before the table of 55 is
    // full.
    for (int32_t i = 8; i < cSoundManager::kRecordCount; ++i) records.push_back(Object());
    EXPECT_EQ(records.back(), 54);
    EXPECT_EQ(Object(), kNone) << "the 56th registration";

    // Every call with the none record is ignored or refused.
    EXPECT_EQ(Play(kOnceDefinition, kNone), -1);
    EXPECT_EQ(Manager().Slot(kNone, 0), nullptr);
    Manager().StopEntitySounds(kNone, true);
    Manager().UnregisterEntity(kNone);
    EXPECT_EQ(Manager().RegisteredCount(), 55);

    // A freed record is taken again; the list keeps the order of the rest.
    Manager().UnregisterEntity(records[3]);
    EXPECT_EQ(Manager().RegisteredCount(), 54);
    // List position 11 was records[3], after the eight script records. Once that one is gone
    // records[4] moves up into its place.
    EXPECT_EQ(Manager().RegisteredRecord(11), records[4]);
    // Every other record is taken, so the freed one is the single possible answer.
    EXPECT_EQ(Object(), records[3]);
}

TEST_F(SoundManagerTest, KindedRegistrationsTakeTheirObjectTypes) {
    struct sCase {
        int32_t kind;
        int32_t type;
    };
    // A type of 0 marks a kind that must be refused: here 20 has no object type, while 8, 186 and
    // 197 share one.
    for (const sCase& c : {sCase{8, 8}, sCase{186, 8}, sCase{197, 8}, sCase{19, 5}, sCase{143, 7}, sCase{20, 0}}) {
        const uint16_t record = Manager().RegisterEntity(nullptr, cSoundManager::kTypeKinded, c.kind);
        if (c.type == 0) {
            EXPECT_EQ(record, kNone) << c.kind;
            continue;
        }
        ASSERT_NE(record, kNone) << c.kind;
        EXPECT_EQ(Manager().Record(record)->type, c.type) << c.kind;
        Manager().UnregisterEntity(record);
    }
}

TEST_F(SoundManagerTest, DefinitionsOutsideTheTableAreRefused) {
    const uint16_t record = Object();
    for (int32_t definition : {-1, 156, 157, 696, 65535}) EXPECT_EQ(Play(definition, record), -1) << definition;
    // Row 155 is the last one. Getting slot 0 also shows that the refused calls before it left no
    // slot taken.
    EXPECT_EQ(Play(155, record), 0);
}

TEST_F(SoundManagerTest, ALoopAskedEveryFrameKeepsOneVoiceAndEndsTheFrameAfterTheAsking) {
    const uint16_t record = Object();
    int32_t voice = -1;
    for (int32_t frame = 0; frame < 10; ++frame) {
        // The asking comes before the frame and repeats each time, because that is what keeps the
        // loop alive. The volume changes with each asking, from 90 up to 99, so the voice can be
        // checked for following it.
        EXPECT_EQ(Play(kLoopDefinition, record, 90 + frame), 0) << "the same slot every time";
        Frame();
        ASSERT_EQ(mVoices.BusyCount(), 1) << frame;
        // The voice of the first frame is the reference: a loop restarted on each asking could
        // still show one busy voice, but the play count below would rise.
        if (frame == 0) voice = Manager().Slot(record, 0)->voice;
        EXPECT_EQ(Manager().Slot(record, 0)->voice, voice);
    }
    EXPECT_EQ(mVoices.plays, 1);
    EXPECT_EQ(mVoices.At(voice).volume, 99) << "the volume asked last";
    // Ten frames leave an age of 9, so the frame that starts the voice does not count towards it.
    EXPECT_EQ(Manager().Slot(record, 0)->age, 9);

    // This frame has no asking before it, so the manager stops the voice and frees the slot.
    Frame();
    EXPECT_EQ(mVoices.BusyCount(), 0);
    EXPECT_EQ(Manager().Slot(record, 0)->definition, kNoSoundDefinition);
    Frame();
    // The record's own active mark is checked one frame after its last slot was freed.
    EXPECT_EQ(Manager().Record(record)->active, 0);
}

TEST_F(SoundManagerTest, WithAllFiveSlotsBusyAOneShotIsRefused) {
    const uint16_t record = Object();
    // Asking again for the same one-shot takes a new slot each time, unlike a loop, which finds
    // its old one.
    for (int32_t slot = 0; slot < cSoundManager::kSlotCount; ++slot) EXPECT_EQ(Play(kOnceDefinition, record), slot);
    EXPECT_EQ(Play(kOnceDefinition, record), -1);
    // A one-shot that keeps its slot frees it once its voice has ended.
    Frame();
    // The slots have their voices after the frame above. End only clears the fake's busy flag and
    // leaves the slot alone, so the next frame has to notice the end through HasEnded before slot
    // 2 can be taken again.
    mVoices.End(Manager().Slot(record, 2)->voice);
    Frame();
    EXPECT_EQ(Play(kOnceDefinition, record), 2);
}

TEST_F(SoundManagerTest, RefusalsBySwitches) {
    const uint16_t record = Object();
    // Each switch is put back before the next is tried, so a refusal has one cause at a time.
    Manager().SetMute(1);
    EXPECT_EQ(Play(kOnceDefinition, record), -1);
    Manager().SetMute(0);
    Manager().SetEffectsSwitch(0);
    EXPECT_EQ(Play(kOnceDefinition, record), -1);
    Manager().SetEffectsSwitch(1);
    // The menu switches 3D off: positional sounds wait for it, the others not.
    Frame({}, 0);
    EXPECT_EQ(Manager().ThreeDSwitch(), 0);
    EXPECT_EQ(Play(kOnceDefinition, record), -1);
    // The sixth argument is false here, so the 3D switch does not matter. Slot 0 shows that the
    // refusals above took nothing.
    EXPECT_EQ(Manager().PlayEntitySound(kOnceDefinition, 100, record, kFar, cSoundManager::kNoVariant, false, nullptr,
                                        false),
              0);
}

TEST_F(SoundManagerTest, TheDistanceLaw) {
    struct sCase {
        int32_t volume;
        int32_t maxDistance;
        uint32_t distance;
        int32_t expected;
    };
    // The rows fit an inner radius of maxDistance x 819 / 4096, which is 4095 for 20480 and 39990
    // for 200000. Beyond it t = 4096 x (maximum - distance) / (maximum - inner radius), and the
    // volume is scaled by t squared. For 100000 of 200000, t is 2559, 2559 squared >> 12 is 1598,
    // and 1598 x 127 >> 12 is 49. Each step rounds down, so a different order of shifts can change
    // the result.
    const sCase cases[] = {
        {127, 20480, 4095, 127},      // 819/4096 of the maximum: full
        {127, 20480, 100, 127},       // inside the inner radius
        {127, 20480, 20480, 0},       // at the maximum
        {127, 20480, 20481, 0},       // beyond it
        {127, 0, 0, 0},               // no maximum
        {127, 200000, 100001, 0},     // above 100,000 whatever the maximum
        {127, 200000, 100000, 49},    // t = 4096 x 100000 / 160010 = 2559
        {127, 4096, 2458, 31},        // t = 2047: (2047^2 >> 12) x 127 >> 12
    };
    for (const sCase& c : cases) {
        EXPECT_EQ(cSoundManager::FalloffVolume(c.volume, c.maxDistance, c.distance), c.expected)
            << c.maxDistance << " at " << c.distance;
    }
}

TEST_F(SoundManagerTest, TheFrameAttenuatesByTheSquaredDistanceInWholeUnits) {
    // 40 units away: 1600 squared units, against a maximum of 16000.
    const uint16_t record = Object({40 * 4096, 0, 0});
    // The inner radius of 16000 is 3199, and 1600 lies within it, so the volume must arrive
    // unchanged.
    Play(kOnceDefinition, record, 127, 16000);
    Frame();
    EXPECT_EQ(Manager().Record(record)->distance, 1600u);
    const int32_t voice = Manager().Slot(record, 0)->voice;
    EXPECT_EQ(mVoices.At(voice).volume, 127) << "inside the inner radius";
    // No attenuation: full volume, centred, however far.
    const uint16_t plain = Object({400 * 4096, 0, 0});
    // The squared distance is 160000, far above both this maximum of 10 and the 100,000 limit, so
    // the final true alone keeps the sound audible.
    Manager().PlayEntitySound(kOnceDefinition, 100, plain, 10, cSoundManager::kNoVariant, true, nullptr, true);
    Frame();
    const cFakeVoices::sFakeVoice& flat = mVoices.At(Manager().Slot(plain, 0)->voice);
    EXPECT_EQ(flat.volume, 100);
    EXPECT_EQ(flat.pan, 63);
}

TEST_F(SoundManagerTest, AnInaudibleOneShotOfAnOwnerlessRecordIsDropped) {
    const uint16_t record = Object({400 * 4096, 0, 0});
    // 400 units give 160000 against a maximum of 1000, so the volume is 0 and no voice is ever
    // asked for. The slot is freed in the same frame instead of waiting for the listener to come
    // closer.
    Play(kOnceDefinition, record, 100, 1000);
    Frame();
    EXPECT_EQ(mVoices.plays, 0);
    EXPECT_EQ(Manager().Slot(record, 0)->definition, kNoSoundDefinition);
}

TEST_F(SoundManagerTest, AScriptLoopOutOfRangeLosesItsVoiceAndRestartsInRange) {
    // The listener starts at the origin, so the squared distance is 2500 of 4000: quieter, but
    // still audible. Record 0 is the first free script record.
    const int32_t record = Manager().PlayScriptLoop(630, 100, {50 * 4096, 0, 0}, 4000, true, false);
    ASSERT_EQ(record, 0);
    Frame();
    const int32_t first = Manager().Slot(0, 0)->voice;
    ASSERT_NE(first, cSoundManager::kNoVoice);
    // The sound id is the one the caller passed, carried in the slot, and must survive the restart
    // below.
    EXPECT_EQ(mVoices.At(first).soundId, 630);

    // The distance is now 150 units, or 22500 squared, well beyond 4000. The loop gives its voice
    // back but keeps its definition, which is what lets it start again later.
    Frame({200 * 4096, 0, 0});
    EXPECT_EQ(mVoices.BusyCount(), 0);
    EXPECT_EQ(Manager().Slot(0, 0)->voice, cSoundManager::kNoVoice);
    EXPECT_EQ(Manager().Slot(0, 0)->definition, cSoundManager::kScriptLoopDefinition) << "still defined";
    for (int32_t i = 0; i < 5; ++i) Frame({200 * 4096, 0, 0});
    // The five silent frames must not ask for a voice, so the count stays at the first play.
    EXPECT_EQ(mVoices.plays, 1);

    // Five units away is 25 squared, back in range, and the manager asks for a new voice without
    // the script calling again.
    Frame({45 * 4096, 0, 0});
    EXPECT_EQ(mVoices.plays, 2);
    EXPECT_EQ(mVoices.BusyCount(), 1);
    EXPECT_EQ(mVoices.At(Manager().Slot(0, 0)->voice).soundId, 630);
}

TEST_F(SoundManagerTest, TheTwoSpecialSoundsPlayUntilAScriptRefusesThem) {
    const sFixedVector at{};
    for (uint16_t id : {uint16_t{787}, uint16_t{333}}) {
        const int32_t record = Manager().PlaySoundAtPosition(id, 100, at, 500, true, false);
        EXPECT_GE(record, 0) << id;
        Manager().StopScriptSound(record);
    }
    Manager().SetAllowSpecial(false);
    EXPECT_EQ(Manager().PlaySoundAtPosition(787, 100, at, 500, true, false), -1);
    // The final argument picks definition 48 instead of 47, and that choice must not get round the
    // refusal.
    EXPECT_EQ(Manager().PlaySoundAtPosition(333, 100, at, 500, true, true), -1);
    EXPECT_GE(Manager().PlaySoundAtPosition(334, 100, at, 500, true, false), 0) << "only those two";
    Manager().SetAllowSpecial(true);
    EXPECT_GE(Manager().PlaySoundAtPosition(787, 100, at, 500, true, false), 0);
}

TEST_F(SoundManagerTest, PositionalOneShotsTakeFreeScriptRecordsUntilAllEightAreBusy) {
    // No frame runs in this test, so a record counts as busy from the moment its slot is filled.
    // Each call differs in id, position and final argument: k = 3 gives record 3, definition 48,
    // variant 403 and x = 3.
    for (int32_t k = 0; k < cSoundManager::kScriptRecordCount; ++k) {
        const int32_t record = Manager().PlaySoundAtPosition(static_cast<uint16_t>(400 + k), 90, {k, 0, 0}, 500, true,
                                                             k % 2 == 1);
        ASSERT_EQ(record, k);
        const sSoundSlot* slot = Manager().Slot(static_cast<uint16_t>(record), 0);
        EXPECT_EQ(slot->definition, k % 2 == 1 ? 48 : 47);
        EXPECT_EQ(slot->variant, 400 + k);
        EXPECT_EQ(Manager().Record(static_cast<uint16_t>(record))->position.x, k);
    }
    EXPECT_EQ(Manager().PlaySoundAtPosition(500, 90, {}, 500, true, false), -1);
    // Script loops draw on the same eight records, so they are refused as well.
    EXPECT_EQ(Manager().PlayScriptLoop(500, 90, {}, 500, true, false), -1);
}

TEST_F(SoundManagerTest, OnlyScriptRecordsAreStoppedOrMovedByScripts) {
    const uint16_t object = Object();
    Play(kOnceDefinition, object);
    // The object record is registered and has a sound but is not of the script type. 55 is the
    // first number past the table, whose last record is 54.
    for (int32_t record : {-1, static_cast<int32_t>(object), 55, 56, 1000}) {
        Manager().StopScriptSound(record);
        Manager().SetScriptSoundPosition(record, {7, 7, 7});
    }
    EXPECT_EQ(Manager().Slot(object, 0)->definition, kOnceDefinition);
    EXPECT_EQ(Manager().Record(object)->position.x, 0);

    // The same two calls do take effect on a script record, so the checks above do not pass merely
    // because the calls do nothing.
    const int32_t loop = Manager().PlayScriptLoop(630, 90, {}, 500, true, false);
    Manager().SetScriptSoundPosition(loop, {7, 8, 9});
    EXPECT_EQ(Manager().Record(static_cast<uint16_t>(loop))->position.y, 8);
    Manager().StopScriptSound(loop);
    EXPECT_EQ(Manager().Slot(static_cast<uint16_t>(loop), 0)->definition, kNoSoundDefinition);
}

TEST_F(SoundManagerTest, AVoiceStillLoadingIsWaitedForThenStarted) {
    // From here on the fake marks each voice it hands out as loading, and PollLoad answers
    // kWaiting until FinishLoads.
    mVoices.loadSamples = true;
    const uint16_t record = Object();
    Play(kOnceDefinition, record);
    Frame();
    EXPECT_EQ(Manager().Slot(record, 0)->loadWait, 1);
    Frame();
    // Still 1 after a second frame: loadWait marks a wait and does not count frames.
    EXPECT_EQ(Manager().Slot(record, 0)->loadWait, 1);
    mVoices.FinishLoads();
    Frame();
    EXPECT_EQ(Manager().Slot(record, 0)->loadWait, cSoundManager::kNotWaiting);
    EXPECT_EQ(Manager().Slot(record, 0)->definition, kOnceDefinition);

    // A voice that went to another owner while loading frees the slot.
    Play(kOnceDefinition, record);
    Frame();
    // The first one-shot still holds slot 0, so the second is in slot 1.
    const int32_t voice = Manager().Slot(record, 1)->voice;
    // PollLoad compares the voice's owner with the one the manager passes, and a mismatch answers
    // kGone. The slot must then be dropped, since the voice is no longer its own.
    mVoices.At(voice).owner = nullptr;
    Frame();
    EXPECT_EQ(Manager().Slot(record, 1)->definition, kNoSoundDefinition);
}

TEST_F(SoundManagerTest, TheDefinitionTableHoldsTheRowsItNames) {
    const auto& rows = SoundDefinitions();
    int32_t levelB = 0;
    int32_t loops = 0;
    int32_t pedRange = 0;
    for (const sSoundDefinition& row : rows) {
        // The totals over all rows catch a changed flag anywhere in the table, while the single
        // rows below catch rows that have shifted.
        levelB += row.levelB;
        loops += row.Loops() ? 1 : 0;
        pedRange += row.pedRange;
        EXPECT_GE(row.priority, 2);
        EXPECT_LE(row.priority, 14);
    }
    EXPECT_EQ(levelB, 57);
    EXPECT_EQ(loops, 35) << "33 rows and the two engine layers";
    EXPECT_EQ(pedRange, 34);
    EXPECT_EQ(rows[17].soundId, 411);
    EXPECT_EQ(rows[17].priority, 8);
    EXPECT_EQ(rows[10].soundId, 630);
    // This row has no sound of its own and takes the id from the caller.
    EXPECT_EQ(rows[46].soundId, sSoundDefinition::kCallersSound);
    EXPECT_EQ(rows[49].mode, 1);
    EXPECT_EQ(rows[50].soundId, 1);
    EXPECT_EQ(rows[50].pan, sSoundDefinition::kCentre);
    EXPECT_EQ(rows[63].mode, 2);
    EXPECT_EQ(rows[64].mode, 3);
    EXPECT_EQ(rows[143].priority, 14);
    EXPECT_EQ(rows[143].keep, 0);
    // 156 is the first index past the end, and the lookup answers null for it.
    EXPECT_EQ(FindSoundDefinition(156), nullptr);
}

}  // namespace

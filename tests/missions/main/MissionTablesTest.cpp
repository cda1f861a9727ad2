// The mission tables as the director holds them after a world start: the
// 99 records in registration order with their modules, the contacts in
// table order with their entries, every prerequisite pair and the graph
// they make, the four entry costs, the ids without a record, the restart
// points of the activities and the rewards.

#include "missions/main/MissionTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "missions/main/MissionDirector.h"
#include "script/runtime/Overlay.h"
#include "tests/engine/foundation/SystemPoolsFixture.h"
#include "tools/sampledata/CityPlan.h"
#include "tools/sampledata/PakSources.h"

namespace {

// World units to 1/4096 units, to the nearest, as the tables store them.
constexpr int32_t U(double units) {
    // The cast drops the fraction, so half a unit is added away from zero first. 334.2 scales to
    // 1368883.2, becomes 1368883.7 and is cut to 1368883. Without the sign test a negative value
    // would be pulled toward zero.
    const double scaled = units * 4096.0;
    return static_cast<int32_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

// A row's position in the list below is the record index it is checked against. The tests also
// split the records at index 37, so a row added or moved there shifts those loops too.
struct sExpectedRecord {
    uint32_t id;
    const char* module;
};

// 37 odd jobs, side activities and random characters, then the 62 story
// missions.
const sExpectedRecord kRecordOrder[] = {
    {823, "CTaxi"}, {822, "CVigilante"}, {824, "CParamedic"}, {825, "CFireFighter"},
    {826, "CTimeTrial01"}, {827, "CTimeTrial02"}, {828, "CTimeTrial03"}, {829, "CTimeTrial04"},
    {830, "CTimeTrial05"}, {831, "CTankField"}, {832, "CChineseDelivery"}, {833, "CShootingRange"},
    {834, "CPackageRun"}, {835, "CHoboTron"}, {836, "CRampage"}, {837, "CTurretRampage"},
    {838, "CScratchCards"}, {839, "CCarYard"}, {840, "CTattooParlour"}, {845, "CMXB_02"},
    {846, "CMXB_03"}, {847, "CMXB_04"}, {848, "CMXB_05"}, {850, "CMXB_07"},
    {851, "CMXB_08"}, {854, "CMXB11"}, {855, "CRaces_Centre"}, {856, "CRaces_North"},
    {857, "CRaces_East"}, {892, "CRND_CH01"}, {893, "CRND_CH02"}, {894, "CRND_CH03"},
    {895, "CRND_CH04"}, {896, "CRND_CH05"}, {897, "CRND_CH06"}, {898, "CRND_CH07"},
    {899, "CRND_CH08"}, {945, "CKEN_A01"}, {946, "CKEN_A02"}, {947, "CKEN_A03"},
    {948, "CKEN_A04"}, {949, "CKEN_A05"}, {950, "CKEN_A06"}, {951, "CKEN_A07"},
    {952, "CKEN_A08"}, {953, "CKEN_A09"}, {954, "CKEN_A10"}, {955, "CKEN_A11"},
    {956, "CKEN_A12"}, {957, "CKEN_B01"}, {958, "CKEN_B02"}, {981, "CHES_A01"},
    {982, "CHES_A02"}, {983, "CHES_A03"}, {984, "CHES_A04"}, {985, "CHES_B01"},
    {986, "CHES_B02"}, {987, "CHES_B03"}, {988, "CHES_B04"}, {989, "CHES_B05"},
    {990, "CHES_C01"}, {991, "CHES_C01B"}, {959, "CJAO_A01"}, {960, "CJAO_A02"},
    {961, "CJAO_A03"}, {962, "CJAO_A04"}, {964, "CJAO_B01"}, {966, "CJAO_B03"},
    {969, "CJAO_B06"}, {970, "CJAO_C02"}, {971, "CJAO_C02B"}, {963, "CJAO_A05"},
    {965, "CJAO_B02"}, {967, "CJAO_B04"}, {968, "CJAO_B05"}, {1004, "CJAO_B07"},
    {972, "CZHO_A01"}, {973, "CZHO_A02"}, {974, "CZHO_A03"}, {975, "CZHO_A04"},
    {976, "CZHO_B01"}, {977, "CZHO_B02"}, {978, "CZHO_B03"}, {979, "CZHO_B04"},
    {980, "CZHO_C01"}, {996, "CBIK_B01"}, {997, "CBIK_B02"}, {998, "CBIK_B03"},
    {999, "CBIK_B04"}, {1000, "CKOR_B01"}, {1001, "CKOR_B02"}, {1002, "CKOR_B03"},
    {1003, "CKOR_B04"}, {992, "CMOB_B01"}, {993, "CMOB_B02"}, {994, "CMOB_B03"},
    {995, "CMOB_B04"}, {1006, "CXIN_01"}, {1007, "CXIN_02"},
};

// (mission, prerequisite) in registration order.
const std::pair<uint32_t, uint32_t> kPairs[] = {
    {954, 945}, {946, 954}, {955, 946}, {956, 955}, {947, 956}, {948, 947},
    {949, 950}, {949, 961}, {949, 973}, {950, 948}, {951, 953}, {952, 949},
    {953, 952}, {953, 963}, {953, 983}, {957, 984}, {958, 989}, {981, 962},
    {983, 981}, {982, 951}, {982, 946}, {984, 982}, {984, 951}, {988, 977},
    {986, 988}, {985, 997}, {985, 992}, {985, 1001}, {987, 999}, {987, 995},
    {987, 1003}, {989, 1004}, {989, 998}, {990, 971}, {990, 980}, {991, 990},
    {959, 947}, {960, 959}, {961, 960}, {962, 949}, {963, 962}, {963, 974},
    {964, 957}, {965, 964}, {965, 976}, {968, 965}, {966, 968}, {969, 966},
    {1004, 994}, {967, 969}, {967, 978}, {970, 958}, {971, 970}, {972, 960},
    {972, 948}, {975, 972}, {973, 975}, {974, 949}, {979, 957}, {976, 979},
    {977, 968}, {978, 977}, {978, 986}, {980, 958}, {996, 967}, {997, 996},
    {999, 993}, {999, 1002}, {998, 987}, {1000, 967}, {1001, 1000}, {1002, 985},
    {1003, 1002}, {992, 1000}, {993, 985}, {995, 993}, {994, 987}, {1006, 945},
    {1007, 1006},
};

// The missions that start with a walk through the contact's door.
const uint32_t kWalkIns[] = {946, 947, 950, 951, 954, 955, 956, 957, 958, 981, 982,  983, 984, 988, 959, 960,
                             969, 963, 965, 967, 968, 1004, 972, 973, 975, 976, 979, 980, 996, 997, 993, 994};

// The director's embedded script processes take their weak proxies from the
// system pools.
class MissionTablesTest : public cSystemPoolsTest {
protected:
    // The base class comes first because the director needs the pools while it sets up its tables.
    // Each test gets a fresh director that has been through one SetupContacts call.
    void SetUp() override {
        cSystemPoolsTest::SetUp();
        mDirector = std::make_unique<cMissionDirector>();
        mDirector->SetupContacts(false);
    }
    // The reverse order of SetUp. Left to the fixture's destructor, the director would be
    // destroyed only after the base TearDown had run, with its script processes still holding
    // proxies from the pools.
    void TearDown() override {
        mDirector.reset();
        cSystemPoolsTest::TearDown();
    }

    // Looks a record up by mission id for tests that want to go on after a miss. The missing id is
    // reported as a non-fatal failure, since a fatal assertion needs a function returning void,
    // and the caller gets an empty record instead of a null dereference.
    const MissionRecord& RecordOf(uint32_t id) const {
        const MissionRecord* record = mDirector->FindRecordOf(id);
        EXPECT_NE(record, nullptr) << id;
        // Static, so the returned reference stays valid after the call. Its members are zeroed,
        // which means a count read from it is 0 and loops over its prerequisites do not run.
        static const MissionRecord kNone{};
        return record != nullptr ? *record : kNone;
    }

    std::unique_ptr<cMissionDirector> mDirector;
};

TEST_F(MissionTablesTest, NinetyNineRecordsInRegistrationOrderEachOnItsOwnModuleRow) {
    // Both sizes are fatal checks because the loop below indexes the expected rows and the records
    // with the same counter up to 98.
    ASSERT_EQ(std::size(kRecordOrder), 99U);
    ASSERT_EQ(mDirector->RecordCount(), 99U) << "the full capacity";
    // Holds descriptor addresses. Two records pointing at one descriptor would collapse into one
    // element, so 99 elements at the end mean 99 different rows.
    std::set<const OverlayDescriptor*> rows;
    for (int32_t i = 0; i < 99; ++i) {
        const MissionRecord* record = mDirector->Record(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->missionId, kRecordOrder[i].id) << "record " << i;
        // Fatal, as the lines below read through the overlay and then through its module.
        ASSERT_NE(record->overlay, nullptr) << record->missionId;
        ASSERT_NE(record->overlay->module, nullptr);
        EXPECT_STREQ(record->overlay->module->Name(), kRecordOrder[i].module) << record->missionId;
        EXPECT_EQ(record->overlay->managerSlot, OverlayManager::kMissionSlot) << record->missionId;
        rows.insert(record->overlay);
        EXPECT_EQ(record->status, 0U);
        EXPECT_EQ(record->unlockEmail, 0U);
    }
    EXPECT_EQ(rows.size(), 99U) << "no two missions share a module";
    // Valid indices are 0 to 98. The first one past the end must give null, not the last record or
    // memory behind the table.
    EXPECT_EQ(mDirector->Record(99), nullptr);
}

TEST_F(MissionTablesTest, OddJobsHaveNoActNoContactAndTheJobCaption) {
    // Indices 0 to 36 are the records from 823 to 899 in the expected order. The story missions
    // begin at index 37 with 945.
    for (int32_t i = 0; i < 37; ++i) {
        const MissionRecord& record = *mDirector->Record(i);
        // kNoMissionId serves as the general "none" value here: the act and the contact are ids
        // too, and a job has neither.
        EXPECT_EQ(record.act, kNoMissionId) << record.missionId;
        EXPECT_EQ(record.contactId, kNoMissionId) << record.missionId;
        EXPECT_EQ(record.textId, 1371U) << record.missionId;
        EXPECT_EQ(record.walkIn, 0) << record.missionId;
        EXPECT_EQ(record.prerequisiteCount, 0U) << record.missionId;
    }
}

TEST_F(MissionTablesTest, StoryMissionsCarryTheirActContactCaptionAndWalkIn) {
    // Building a set drops repeated ids, so the size check also catches an id entered twice in the
    // list.
    const std::set<uint32_t> walkIns(std::begin(kWalkIns), std::end(kWalkIns));
    EXPECT_EQ(walkIns.size(), 32U);
    for (int32_t i = 37; i < 99; ++i) {
        const MissionRecord& record = *mDirector->Record(i);
        EXPECT_TRUE(record.act >= 941 && record.act <= 943) << record.missionId;
        // FindContact gives a table index, with 0 a valid one. A negative result means the contact
        // named by the record is not in the table.
        EXPECT_GE(mDirector->FindContact(record.contactId), 0) << record.missionId;
        EXPECT_TRUE(record.textId == 1371 || record.textId == 1372) << record.missionId;
        // Compares in both directions: a mission in the list without the flag fails, and so does a
        // flagged mission that the list does not name.
        EXPECT_EQ(record.walkIn != 0, walkIns.count(record.missionId) == 1) << record.missionId;
    }
    struct sCase {
        uint32_t id, act, contact, text;
    };
    // Samples from all three acts, with values written out in full. The loop above only checks
    // that act and caption lie in the permitted range, so two swapped acts would pass it.
    const sCase cases[] = {{945, 941, 931, 1372}, {957, 942, 931, 1371}, {991, 943, 935, 1372},
                           {963, 941, 932, 1371}, {1004, 942, 932, 1371}, {980, 943, 934, 1371},
                           {999, 942, 938, 1371}, {1001, 942, 940, 1372}, {995, 942, 936, 1371},
                           {1007, 941, 1005, 1371}};
    for (const sCase& c : cases) {
        const MissionRecord& record = RecordOf(c.id);
        EXPECT_EQ(record.act, c.act) << c.id;
        EXPECT_EQ(record.contactId, c.contact) << c.id;
        EXPECT_EQ(record.textId, c.text) << c.id;
    }
}

TEST_F(MissionTablesTest, EveryStoryMissionHasTheActAndCaptionOfItsRow) {
    // Only acts 941 and 943 are listed, and a mission in neither set is expected in 942. With 27
    // ids here and 5 in the next set, 30 of the 62 story missions fall to that default. A new
    // story mission outside act 942 must be added to its set.
    const std::set<uint32_t> actA = {945, 946, 947, 948, 949, 950, 951, 952, 953, 954, 955, 956, 981, 982,
                                     983, 984, 959, 960, 961, 962, 963, 972, 973, 974, 975, 1006, 1007};
    const std::set<uint32_t> actC = {990, 991, 970, 971, 980};
    const std::set<uint32_t> longCaption = {945, 946, 947, 948, 949, 950, 951, 981, 982,
                                            983, 989, 990, 991, 959, 960, 967, 973, 1001};
    for (int32_t i = 37; i < 99; ++i) {
        const MissionRecord& record = *mDirector->Record(i);
        // 945 is in the first set and gives 941; 990 is only in the second and gives 943; 957 is
        // in neither and gives 942.
        const uint32_t act = actA.count(record.missionId) != 0 ? 941 : actC.count(record.missionId) != 0 ? 943 : 942;
        EXPECT_EQ(record.act, act) << record.missionId;
        EXPECT_EQ(record.textId, longCaption.count(record.missionId) != 0 ? 1372U : 1371U) << record.missionId;
    }
}

TEST_F(MissionTablesTest, EachContactWaitsForItsMissionsInEntryOrder) {
    struct sContact {
        uint32_t id;
        std::vector<uint32_t> missions;
    };
    // The first entry of each contact has no mission: it is where the contact stands at the start.
    // Contacts are found by id here, so the order of these rows does not matter, but the order of
    // missions inside a row does.
    const sContact contacts[] = {
        {931, {kNoMissionId, 950, 957}},
        {933, {kNoMissionId, 961, 962, 964, 966, 969}},
        {932, {kNoMissionId, 963}},
        {935, {kNoMissionId, 984, 988, 986, 985, 987, 989}},
        {934, {kNoMissionId, 974, 976, 977, 978}},
        {938, {kNoMissionId, 997, 999}},
        {936, {kNoMissionId, 992, 993, 995}},
        {940, {kNoMissionId, 1000, 1001, 1002}},
        {1005, {kNoMissionId, 1006}},
    };
    for (const sContact& c : contacts) {
        const int32_t index = mDirector->FindContact(c.id);
        ASSERT_GE(index, 0) << c.id;
        const MissionContact& contact = *mDirector->Contact(index);
        // Fatal, because the loop uses the table's count to index the expected list. A longer
        // table entry list would read past the vector's end.
        ASSERT_EQ(contact.entryCount, c.missions.size()) << c.id;
        for (uint32_t entry = 0; entry < contact.entryCount; ++entry) {
            EXPECT_EQ(contact.missionIds[entry], c.missions[entry]) << c.id << " entry " << entry;
        }
    }
}

// The sample city's plan gives each contact entry's start, door and walk-in
// point as a contact place at that point, named by contact and entry.
TEST_F(MissionTablesTest, TheSampleCityPlanPlacesEveryContactPoint) {
    std::string text, error;
    // Without the text or a parsed plan every lookup below would fail, so both steps stop the test
    // and print the reader's or parser's own message.
    ASSERT_TRUE(ReadTextFile(MVK_SAMPLE_PLAN, text, &error)) << error;
    cCityPlan plan;
    ASSERT_TRUE(ParseCityPlan(text, plan, &error)) << error;
    // lround takes halves away from zero, as U does, so plan coordinates and table coordinates are
    // compared after the same rounding and need no tolerance.
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 4096)); };
    size_t points = 0;
    // Walks all twelve slots, not just the nine filled ones. An unfilled slot gives null and is
    // skipped, so the test does not depend on where the empty slots are.
    for (int32_t c = 0; c < 12; ++c) {
        const MissionContact* contact = mDirector->Contact(c);
        if (contact == nullptr || contact->entryCount == 0) continue;
        for (uint32_t entry = 0; entry < contact->entryCount; ++entry) {
            // Each entry yields three places. Contact 1005's second entry, for example, must
            // appear in the plan as "1005-1-start", "1005-1-door" and "1005-1-walk-in". Changing a
            // role word here breaks the match with the plan.
            const struct {
                const char* role;
                sFixedVector at;
                int32_t degrees;
            } roles[] = {{"start", contact->startPoints[entry], contact->startHeadings[entry]},
                         {"door", contact->doorPoints[entry], contact->doorHeadings[entry]},
                         {"walk-in", contact->walkInPoints[entry], contact->walkInHeadings[entry]}};
            for (const auto& r : roles) {
                const std::string name =
                    std::to_string(contact->contactId) + "-" + std::to_string(entry) + "-" + r.role;
                // The coordinate checks below print only numbers, so the trace adds the place name
                // to any failure inside this pass.
                SCOPED_TRACE(name);
                const sCityPlace* place = plan.Places().Find(eCityPlaceRole::kContact, name);
                ASSERT_NE(place, nullptr);
                EXPECT_EQ(fixed(place->x), r.at.x);
                EXPECT_EQ(fixed(place->y), r.at.y);
                EXPECT_EQ(fixed(place->z), r.at.z);
                EXPECT_EQ(place->degrees, r.degrees);
                ++points;
            }
        }
    }
    // Each name is built from a different contact, entry and role, so the points found are all
    // distinct. Equal totals therefore leave no contact place over in the plan. With 36 entries in
    // the table that makes 108.
    EXPECT_EQ(points, plan.Places().OfRole(eCityPlaceRole::kContact).size()) << "no contact place the table lacks";
}

TEST_F(MissionTablesTest, ContactsInTableOrderWithTheirEntriesAndThreeSlotsEmpty) {
    struct sContact {
        uint32_t id;
        uint32_t entries;
        uint32_t missions;
    };
    // Entries and missions are counted separately: 931 has 14 missions but waits in only 3 places.
    // The entries add up to 36 and the missions to 62, which is the number of story records.
    const sContact order[] = {{931, 3, 14}, {933, 6, 9}, {932, 2, 5}, {935, 7, 11}, {934, 5, 9},
                              {938, 3, 4},  {936, 4, 4}, {940, 4, 4}, {1005, 2, 2}};
    ASSERT_EQ(mDirector->ContactCount(), 9U) << "three of the twelve slots stay empty";
    EXPECT_EQ(mDirector->Contact(9), nullptr);
    uint32_t stories = 0;
    for (int32_t i = 0; i < 9; ++i) {
        const MissionContact& contact = *mDirector->Contact(i);
        EXPECT_EQ(contact.contactId, order[i].id);
        EXPECT_EQ(contact.entryCount, order[i].entries) << contact.contactId;
        EXPECT_EQ(mDirector->MissionsForContact(i), order[i].missions) << contact.contactId;
        stories += mDirector->MissionsForContact(i);
        EXPECT_EQ(contact.currentEntry, 0U) << "the home entry is current";
        EXPECT_EQ(contact.missionIds[0], kNoMissionId) << contact.contactId;
        // Starts at 1 because entry 0 holds kNoMissionId, for which RecordOf would report a
        // missing record.
        for (uint32_t entry = 1; entry < contact.entryCount; ++entry) {
            // An entry is where the contact waits once one of its own
            // missions is done.
            const MissionRecord& record = RecordOf(contact.missionIds[entry]);
            EXPECT_EQ(record.contactId, contact.contactId) << contact.missionIds[entry];
        }
    }
    EXPECT_EQ(stories, 62U);
}

TEST_F(MissionTablesTest, ContactPointsAreStoredInFixedUnitsToTheNearest) {
    const MissionContact& kenji = *mDirector->Contact(mDirector->FindContact(931));
    EXPECT_EQ(kenji.startPoints[0].x, U(334.2));
    EXPECT_EQ(kenji.startPoints[0].y, U(-55.11));
    // The expected value is a literal, so the rounding of a negative coordinate is checked
    // independently of U. If U and the tables ever erred in the same way, the line above would
    // still pass and this one would not.
    EXPECT_EQ(kenji.startPoints[0].y, -225731) << "-225730.56 rounds away from zero";
    EXPECT_EQ(kenji.startHeadings[0], 90);
    EXPECT_EQ(kenji.doorPoints[0].x, U(325.63));
    EXPECT_EQ(kenji.doorHeadings[0], 0);
    EXPECT_EQ(kenji.walkInPoints[0].y, U(-56.8));
    EXPECT_EQ(kenji.walkInHeadings[0], 180);
    EXPECT_EQ(kenji.missionIds[2], 957U);
    EXPECT_EQ(kenji.startPoints[2].z, U(5));
    EXPECT_EQ(kenji.doorHeadings[2], 270);

    const MissionContact& second = *mDirector->Contact(mDirector->FindContact(933));
    EXPECT_EQ(second.doorPoints[1].z, U(0.5));
    EXPECT_EQ(second.missionIds[5], 969U);

    const MissionContact& last = *mDirector->Contact(mDirector->FindContact(1005));
    EXPECT_EQ(last.missionIds[1], 1006U);
    EXPECT_EQ(last.doorPoints[1].y, U(-276.68));
    EXPECT_EQ(last.walkInPoints[1].x, U(382.9));
}

TEST_F(MissionTablesTest, EveryPairIsRegisteredInOrderAndNamesRecordedMissions) {
    ASSERT_EQ(std::size(kPairs), 79U);
    // Regroups the flat pairs by mission while keeping their order. The three pairs of 953, for
    // instance, become 952, 963, 983, which must be its slots 0, 1 and 2.
    std::map<uint32_t, std::vector<uint32_t>> lists;
    for (const auto& [mission, prerequisite] : kPairs) {
        EXPECT_GE(mDirector->FindRecord(mission), 0) << mission;
        EXPECT_GE(mDirector->FindRecord(prerequisite), 0) << prerequisite;
        lists[mission].push_back(prerequisite);
    }
    uint32_t slots = 0;
    for (int32_t i = 0; i < 99; ++i) {
        const MissionRecord& record = *mDirector->Record(i);
        EXPECT_LE(record.prerequisiteCount, 3U) << record.missionId;
        slots += record.prerequisiteCount;
        // For a mission that never appears on the left of a pair, such as 945, the map creates an
        // empty list here, and the record must then have no prerequisites.
        const std::vector<uint32_t>& expected = lists[record.missionId];
        ASSERT_EQ(record.prerequisiteCount, expected.size()) << record.missionId;
        // Goes over all three slots, used or not. 982 has two prerequisites, so its slots must
        // read 951, 946 and kNoMissionId; a stale id behind the count would fail.
        for (uint32_t slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(record.prerequisites[slot], slot < expected.size() ? expected[slot] : kNoMissionId)
                << record.missionId << " slot " << slot;
        }
    }
    EXPECT_EQ(slots, 79U);
    EXPECT_EQ(RecordOf(945).prerequisiteCount, 0U) << "the first story mission waits for nothing";
}

TEST_F(MissionTablesTest, ThePrerequisitesMakeNoCycle) {
    // Depth-first over the records' lists: a record met again while on the
    // path closes a cycle.
    enum class eMark : uint8_t { kNew, kOnPath, kDone };
    std::map<uint32_t, eMark> marks;
    std::vector<uint32_t> cycle;
    // A lambda cannot call itself by name, so it receives itself as the first argument. It returns
    // false as soon as a cycle is found, and every caller on the path passes that result up.
    auto visit = [&](auto& self, uint32_t id) -> bool {
        // A new map element starts at the zero value, which is kNew. The reference stays valid
        // through the recursion because inserting into a std::map does not move its elements.
        eMark& mark = marks[id];
        if (mark == eMark::kOnPath) {
            // The id that closes the cycle goes in first, and the callers add theirs while
            // returning. For A needing B and B needing A the list becomes A, B, A, so its front is
            // a member of the cycle.
            cycle.push_back(id);
            return false;
        }
        // Marks are shared by all the starts in the loop below, so a mission that several others
        // need is searched once. Finished is not the same as on the path: two missions sharing a
        // prerequisite form no cycle.
        if (mark == eMark::kDone) return true;
        mark = eMark::kOnPath;
        const MissionRecord& record = RecordOf(id);
        for (uint32_t slot = 0; slot < record.prerequisiteCount; ++slot) {
            if (!self(self, record.prerequisites[slot])) {
                cycle.push_back(id);
                return false;
            }
        }
        marks[id] = eMark::kDone;
        return true;
    };
    for (int32_t i = 0; i < 99; ++i) {
        ASSERT_TRUE(visit(visit, mDirector->Record(i)->missionId)) << "a cycle through " << cycle.front();
    }
    // Every story mission leads back to 945 through its first prerequisites.
    for (int32_t i = 37; i < 99; ++i) {
        uint32_t id = mDirector->Record(i)->missionId;
        // Follows slot 0 only: 947 goes to 956, 955, 946, 954 and then 945. The bound of 99 steps
        // ends the walk even if the records should form a loop, and the check after it then fails
        // instead of the test hanging.
        for (int32_t steps = 0; steps < 99 && id != 945; ++steps) {
            const MissionRecord& record = RecordOf(id);
            // A story mission other than 945 with no prerequisite would be a second starting
            // point. Stopping here also keeps the next line from following an unused slot.
            ASSERT_GT(record.prerequisiteCount, 0U) << id << " is reachable without 945";
            id = record.prerequisites[0];
        }
        EXPECT_EQ(id, 945U);
    }
}

TEST_F(MissionTablesTest, FourMissionsCostToEnter) {
    struct sCost {
        uint32_t id, item, amount;
    };
    // 949 has an amount but no item, so an entry cost cannot be recognised by its item alone; the
    // amount has to be looked at.
    const sCost costs[] = {{949, kNoMissionId, 5000}, {983, 1106, 2}, {972, 1096, 20}, {996, 1100, 10}};
    std::set<uint32_t> paid;
    for (const sCost& cost : costs) {
        const MissionRecord& record = RecordOf(cost.id);
        EXPECT_EQ(record.entryCostItem, cost.item) << cost.id;
        EXPECT_EQ(record.entryCostAmount, cost.amount) << cost.id;
        paid.insert(cost.id);
    }
    // The remaining 95 records must have neither an amount nor an item, so a cost that slipped
    // onto a neighbouring mission is caught.
    for (int32_t i = 0; i < 99; ++i) {
        const MissionRecord& record = *mDirector->Record(i);
        if (paid.count(record.missionId) != 0) continue;
        EXPECT_EQ(record.entryCostAmount, 0U) << record.missionId;
        EXPECT_EQ(record.entryCostItem, kNoMissionId) << record.missionId;
    }
}

TEST_F(MissionTablesTest, TheUnusedJobIdsAndIdsOutsideTheRangesHaveNoRecord) {
    // The first seven ids are gaps inside the job range, and the next six lie just outside the
    // ranges in use. 931 is a contact and 941 an act, which must not be found as missions even
    // though the records carry these ids.
    for (const uint32_t id : {841U, 842U, 843U, 844U, 849U, 852U, 853U, 821U, 858U, 891U, 900U, 944U, 1008U,
                              931U, 941U, kNoMissionId}) {
        EXPECT_EQ(mDirector->FindRecord(id), -1) << id;
    }
}

TEST_F(MissionTablesTest, ASecondWorldStartBuildsTheSameTables) {
    // Runs on the director that SetUp has already filled. If the second call added to the tables
    // instead of starting over, the counts of records, contacts, entries or prerequisites below
    // would no longer match a single start.
    mDirector->SetupContacts(true);
    EXPECT_EQ(mDirector->RecordCount(), 99U);
    EXPECT_EQ(mDirector->ContactCount(), 9U);
    EXPECT_EQ(mDirector->Contact(mDirector->FindContact(935))->entryCount, 7U);
    EXPECT_EQ(RecordOf(953).prerequisiteCount, 3U);
    EXPECT_EQ(mDirector->MissionsForContact(mDirector->FindContact(931)), 14U);
}

TEST(MissionRestartPoints, FixedPointsAndTheRowsOfTheActivities) {
    struct sCase {
        uint32_t id;
        int32_t index;
        bool found;
        double x, y, z;
    };
    // The indexed activities are tested at their last row and one past it: 836 has 30 rows, 837
    // has 5 and 832 has 2, together 37. 828 is found with index 7 although it is not one of these.
    // The last rows cover a negative index, missions without a point and an id without a record.
    const sCase cases[] = {
        {826, 0, true, -225, -1463, 0},
        {828, 7, true, -993.53, -343.15, -7.5},
        {835, 0, true, -720, -123.55, 0},
        {854, 0, true, 145.11, 1581.08, 0},
        {857, 0, true, 988.74, -246.36, 0},
        {836, 0, true, -226.62, 86.18, 0},
        {836, 9, true, -1096.76, 877.76, 8},
        {836, 29, true, -1007.27, -1106.44, 0},
        {836, 30, false, 0, 0, 0},
        {837, 0, true, -330.41, 1421.08, 0},
        {837, 4, true, -1883.39, -935.5, 0},
        {837, 5, false, 0, 0, 0},
        {832, 0, true, 297, -116, 0},
        {832, 1, true, -1352, -1025, 0},
        {832, 2, false, 0, 0, 0},
        {836, -1, false, 0, 0, 0},
        {833, 0, false, 0, 0, 0},
        {822, 0, false, 0, 0, 0},
        {945, 0, false, 0, 0, 0},
        {841, 0, false, 0, 0, 0},
    };
    for (const sCase& c : cases) {
        // Starts from values that no row expects, so a failed lookup passes only if it writes
        // zeros into the point and does not leave it untouched.
        sFixedVector point{1, 2, 3};
        EXPECT_EQ(FindMissionRestartPoint(c.id, c.index, point), c.found) << c.id << " index " << c.index;
        EXPECT_EQ(point.x, U(c.x)) << c.id << " index " << c.index;
        EXPECT_EQ(point.y, U(c.y)) << c.id << " index " << c.index;
        EXPECT_EQ(point.z, U(c.z)) << c.id << " index " << c.index;
    }
}

TEST_F(MissionTablesTest, OnlyTheActivitiesWithARestartPointHaveOne) {
    // Twenty of the 99 missions. The comparison runs over all the records, so a point gained by a
    // mission not named here fails just as a lost one does.
    const std::set<uint32_t> withPoint = {826, 827, 828, 829, 830, 831, 832, 835, 836, 837, 845,
                                          846, 847, 848, 850, 851, 854, 855, 856, 857};
    for (int32_t i = 0; i < 99; ++i) {
        const uint32_t id = mDirector->Record(i)->missionId;
        sFixedVector point;
        EXPECT_EQ(FindMissionRestartPoint(id, 0, point), withPoint.count(id) != 0) << id;
    }
}

TEST(MissionRestartPoints, TheActivityTableHasThirtySevenRows) {
    sFixedVector point{1, 2, 3};
    // Row 36 is the last of the 37, and its x is the one expected above for 832 at index 1.
    EXPECT_TRUE(GetActivityRestartPoint(36, point));
    EXPECT_EQ(point.x, U(-1352));
    EXPECT_TRUE(GetActivityRestartPoint(23, point));
    EXPECT_EQ(point.z, U(8));
    for (const int32_t row : {-1, 37, 1000}) {
        // Filled again on every pass; otherwise the zeros written for row -1 would hide a lookup
        // that leaves the point alone for row 37.
        point = {1, 2, 3};
        EXPECT_FALSE(GetActivityRestartPoint(row, point)) << row;
        EXPECT_EQ(point.x, 0);
        EXPECT_EQ(point.y, 0);
        EXPECT_EQ(point.z, 0);
    }
}

// Some rewards depend on the outcomes stored for the random characters. These are static in the
// progress record and outlive a test, so they are put back to "not met" both before and after each
// one.
class MissionRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Values 0 to 7 belong to missions 892 to 899 in order, so a mission's value is its id
        // less 892: 896 reads value 4.
        for (uint32_t n = 0; n < 8; ++n) cProgressRecord::SetRandomCharResult(n, kRandomCharNotMet);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(MissionRewardsTest, CashAndItemRewardsByMission) {
    struct sCase {
        uint32_t id;
        bool found;
        uint32_t amount;
        uint32_t item;
    };
    // All the characters are still "not met" in this test. 893, 895 and 897 appear with a reward
    // because theirs does not wait for an outcome.
    constexpr uint32_t kCash = sMissionReward::kCash;
    const sCase cases[] = {
        {945, true, 50, kCash},    {959, true, 50, kCash},     {893, true, 20, kCash},   {960, true, 100, kCash},
        {895, true, 75, kCash},    {897, true, 10, kCash},     {1007, true, 200, kCash}, {999, true, 500, kCash},
        {953, true, 400, kCash},   {975, true, 150, kCash},    {974, true, 300, kCash},  {965, true, 700, kCash},
        {994, true, 250, kCash},   {976, true, 1000, kCash},   {990, true, 5000, kCash}, {995, true, 1500, kCash},
        {1003, true, 2500, kCash}, {957, true, 10, 1104},      {964, true, 12, 1100},    {978, true, 15, 1102},
        {997, true, 10, 1106},     {970, false, 0, kCash},     {971, false, 0, kCash},   {947, false, 0, kCash},
        {899, false, 0, kCash},    {822, false, 0, kCash},     {0, false, 0, kCash},
    };
    for (const sCase& c : cases) {
        // The sevens must be overwritten in every case. A mission without a reward is expected to
        // leave amount 0 and the cash marker, not the caller's old contents.
        sMissionReward reward{7, 7};
        EXPECT_EQ(FindMissionReward(c.id, reward), c.found) << c.id;
        EXPECT_EQ(reward.amount, c.amount) << c.id;
        EXPECT_EQ(reward.item, c.item) << c.id;
        // The cash query must not mistake a number of items for money: 957 gives 10 of item 1104,
        // so its cash is 0.
        EXPECT_EQ(MissionRewardCash(c.id), c.item == kCash ? c.amount : 0U) << c.id;
    }
}

TEST_F(MissionRewardsTest, EveryIdPaysItsRowAndNoOtherIdPays) {
    // The characters' outcomes that pay: value 4 = 1 pays 896's 250.
    for (const uint32_t value : {0U, 2U, 4U, 6U}) cProgressRecord::SetRandomCharResult(value, 1);
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> paid;
    // Collects the expected rewards by id. emplace refuses an id that is already there, so listing
    // a mission under two amounts fails here instead of silently keeping the first.
    const auto pay = [&](std::initializer_list<uint32_t> ids, uint32_t amount,
                         uint32_t item = sMissionReward::kCash) {
        for (const uint32_t id : ids) EXPECT_TRUE(paid.emplace(id, std::make_pair(amount, item)).second) << id;
    };
    pay({892, 945, 946, 948, 950, 952, 954, 955, 956, 959}, 50);
    pay({893}, 20);
    pay({894, 960}, 100);
    pay({895}, 75);
    pay({896}, 250);
    pay({897}, 10);
    pay({898, 962, 973, 977, 984, 987, 988, 989, 1001, 1002, 1006, 1007}, 200);
    pay({999}, 500);
    pay({953}, 400);
    pay({961, 972, 975}, 150);
    pay({963, 974}, 300);
    pay({965}, 700);
    pay({969, 992, 994}, 250);
    pay({976}, 1000);
    pay({990}, 5000);
    pay({995}, 1500);
    pay({1003}, 2500);
    pay({957}, 10, 1104);
    pay({964}, 12, 1100);
    pay({978}, 15, 1102);
    pay({997}, 10, 1106);
    // Sweeps every id from 800 to 1010, including gaps and ids that are not missions, so a reward
    // attached to an unlisted id in that range shows up.
    for (uint32_t id = 800; id <= 1010; ++id) {
        sMissionReward reward;
        const auto row = paid.find(id);
        ASSERT_EQ(FindMissionReward(id, reward), row != paid.end()) << id;
        if (row == paid.end()) continue;
        EXPECT_EQ(reward.amount, row->second.first) << id;
        EXPECT_EQ(reward.item, row->second.second) << id;
    }
}

TEST_F(MissionRewardsTest, RandomCharactersPayOnlyForTheirOutcome) {
    struct sCase {
        uint32_t id;
        uint32_t value;
        uint8_t outcome;
        uint32_t cash;
    };
    // 896 pays for two outcomes, 250 for 1 and 500 for 2, and nothing for 0 or 3. 893 pays its 20
    // even with outcome 0. The third row sets 893's value and asks about 892, which must look only
    // at its own.
    const sCase cases[] = {
        {892, 0, 1, 50}, {892, 0, 2, 0},   {892, 1, 1, 0},   {894, 2, 1, 100}, {894, 2, 0, 0},
        {898, 6, 1, 200}, {898, 6, 3, 0},  {896, 4, 1, 250}, {896, 4, 2, 500}, {896, 4, 3, 0},
        {896, 4, 0, 0},  {893, 1, 0, 20},
    };
    for (const sCase& c : cases) {
        // Clears what the previous row stored. Without it, the third row would run with value 0
        // still holding the 2 set by the second.
        SetUp();
        cProgressRecord::SetRandomCharResult(c.value, c.outcome);
        sMissionReward reward;
        // A lookup that pays nothing must also report that nothing was found, so a zero amount
        // never comes with a true result.
        EXPECT_EQ(FindMissionReward(c.id, reward), c.cash != 0) << c.id << " outcome " << int(c.outcome);
        EXPECT_EQ(reward.amount, c.cash) << c.id << " outcome " << int(c.outcome);
        EXPECT_TRUE(reward.IsCash());
    }
    // The last row of the loop reset all the values and then set only value 1, so 892's own value
    // is "not met" at this point.
    EXPECT_EQ(MissionRewardCash(892), 0U) << "a character not met pays nothing";
}

}  // namespace

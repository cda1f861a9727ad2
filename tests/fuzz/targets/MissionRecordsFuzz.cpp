// The mission section of a loaded save's progress record, read back into
// the game's 99 mission records. The input gives each record in turn its
// eight bytes: the status (low two bits), the prerequisite count and the
// three prerequisite ids (little-endian); a short input leaves the rest of
// the section as a new game's. Whatever the save holds, each record must
// come out with at most three prerequisites, counted, each naming a record.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ProgressRecord.h"
#include "engine/core/SaveGame.h"
#include "missions/main/MissionDirector.h"
#include "missions/main/MissionRecords.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

constexpr uint32_t kRecordBytes = 8;

cMissionDirector& Director() {
    static const std::unique_ptr<cMissionDirector> director = [] {
        auto made = std::make_unique<cMissionDirector>();
        made->SetupContacts(false);
        return made;
    }();
    return *director;
}

void WriteSection(tFuzzInput input) {
    const uint32_t records = Director().RecordCount();
    for (uint32_t i = 0; i < records && (i + 1) * kRecordBytes <= input.size(); ++i) {
        const uint8_t* at = input.data() + i * kRecordBytes;
        cProgressRecord::SetMissionStatus(i, static_cast<uint8_t>(at[0] & 3));
        cProgressRecord::SetMissionByte(i, at[1]);
        for (uint32_t k = 0; k < 3; ++k) {
            cProgressRecord::SetMissionText(i, k, static_cast<uint16_t>(at[2 + 2 * k] | (at[3 + 2 * k] << 8)));
        }
    }
}

void Run(tFuzzInput input) {
    cMissionDirector& director = Director();
    director.SetupContacts(false);
    SaveMissionRecords(director);
    WriteSection(input);
    LoadMissionRecords(director);
    for (uint32_t i = 0; i < director.RecordCount(); ++i) {
        const MissionRecord& record = *director.Record(static_cast<int32_t>(i));
        if (record.status > 3) FuzzFailure("record %u: status %u", i, record.status);
        uint32_t filled = 0;
        for (const uint32_t id : record.prerequisites) {
            if (id == kNoMissionId) continue;
            ++filled;
            if (director.FindRecord(id) < 0) FuzzFailure("record %u: prerequisite %u has no record", i, id);
        }
        if (record.prerequisiteCount != filled || filled > 3) {
            FuzzFailure("record %u: %u prerequisites counted, %u listed", i, record.prerequisiteCount, filled);
        }
    }
    std::fill_n(SaveGameRecord().bytes, kSaveRecordSize, uint8_t{0});
}

// A new game's section, as the records save it.
bool Seeds(cFuzzSeeds& seeds) {
    cMissionDirector& director = Director();
    director.SetupContacts(false);
    SaveMissionRecords(director);
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < director.RecordCount(); ++i) {
        bytes.push_back(cProgressRecord::GetMissionStatus(i));
        bytes.push_back(cProgressRecord::GetMissionByte(i));
        for (uint32_t k = 0; k < 3; ++k) {
            const uint16_t id = cProgressRecord::GetMissionText(i, k);
            bytes.push_back(static_cast<uint8_t>(id & 0xff));
            bytes.push_back(static_cast<uint8_t>(id >> 8));
        }
    }
    seeds.Add("mission_records", "new-game", bytes);
    return true;
}

const sFuzzTarget kTarget = {"mission_records", "the progress record's mission section of a save", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace

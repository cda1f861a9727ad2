// "pedinfo.bin": loaded as start-up loads it, beside the sample package's
// colour table; then every kind is asked its picks and responses, and the
// script edits run over every type, from the table and back.

#include "engine/foundation/RandomStreams.h"
#include "engine/peds/PedInfo.h"
#include "engine/peds/PedTypeEdits.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSamples.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

// Holds a ped table to its own cross-references: a kind number must lead to a type and model and
// back again, and bits and weapon picks must stay in range. The steps share the global PedInfo(),
// so it is loaded first, questioned, edited, questioned again in its edited state, and dropped
// last. A refused table is an accepted outcome as long as the trace names the file.
constexpr const char* kFile = "pedinfo.bin";

void AskEveryKind() {
    for (int32_t kind = 0; kind < kPedKindCount; ++kind) {
        int32_t type = -1;
        int32_t model = -1;
        if (!PedInfo().GetTypeAndModel(kind, type, model)) FuzzFailure("kind %d has no type", kind);
        if (PedInfo().GetKindNumber(type, model) != kind) FuzzFailure("kind %d is not where its type says", kind);
        const sPedInfoRecord* record = PedInfo().GetPedInfoRecord(type, model);
        if (record == nullptr) FuzzFailure("kind %d has no record", kind);
        // Byte 6 starts at bit 48, so 0x1F admits bits 48 to 52; 0x20 would be bit 53.
        if ((record->hostile[6] | record->friendly[6]) > 0x1F) FuzzFailure("kind %d sets bits past 52", kind);
        PickVehicleModel(*record);
        const uint8_t weapon = PickWeapon(*record);
        if (weapon > kNoWeaponType && weapon != kPedInfoNone) FuzzFailure("kind %d picks weapon %u", kind, weapon);
        // The bound is inclusive: a responseCount of 2 asks for items 0, 1 and 2, the last one
        // past the count.
        for (int32_t i = 0; i <= record->responseCount; ++i) GetResponseItem(*record, i);
    }
}

void EditEveryType() {
    // Starts at -1 and ends on kPedTypeCount itself, so the edits also meet numbers just outside
    // the types.
    for (int32_t type = -1; type <= kPedTypeCount; ++type) {
        PedInfo().SetTypeWeapons(type, 1, kPedInfoNone, 50);
        PedInfo().SetTypeFireRestraint(type, 7);
        MakeTypeHostile(type, type == kPedTypeCount ? 0 : type + 1, true);
        ClearTypeFriendly(type, 1, true, 0);
        tKindSet set{};
        SetTypeKindBits(set, type);
        if (set[6] > 0x1F) FuzzFailure("type %d sets bits past 52", type);
        PedInfo().ResetTypeAttributes(type);
        ResetTypeHostility(type, true);
    }
}

void Run(tFuzzInput input) {
    cFuzzPackage package(SamplePakContext());
    InstallArchiveFile(kFile, input);
    SeedRandomStreams(0);
    {
        const cFuzzTrace trace;
        const std::string_view failed = LoadPedInfo();
        if (!failed.empty()) {
            // The colour table comes from the sample, not the input, so its refusal means a broken
            // setup.
            if (failed != kPedInfoFile) FuzzFailure("the sample colour table was refused");
            trace.ExpectNamed(kFile, "LoadPedInfo");
        }
    }
    if (PedInfo().IsLoaded()) {
        AskEveryKind();
        EditEveryType();
        AskEveryKind();
    }
    PedInfo().Drop();
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("ped_info", {kFile}); }

const sFuzzTarget kTarget = {"ped_info", "the ped types (pedinfo.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace

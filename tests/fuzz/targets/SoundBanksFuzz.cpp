// The sound banks: the input is both the effects bank "resbnk.bin" and the
// vehicle bank "carbnk1.bin". The game's start-up loads the effects index,
// the resident loader reads a few of its samples into sample slots, and the
// bank loader reads the vehicle bank whole into its buffer, whose samples
// are then looked up as the play path looks them up. Every sample handed
// out must lie inside the slot or the buffer it came from.

#include <array>
#include <memory>
#include <optional>

#include "engine/audio/SoundBanks.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/RomArchive.h"
#include "platform/base/Clock.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr const char* kEffects = "resbnk.bin";
constexpr const char* kVehicle = "carbnk1.bin";
constexpr int32_t kVehicleRow = 4;
// Waits are bounded so that a loader that stops serving is a finding.
constexpr int32_t kWaitPolls = 200000;

class cNoVoices final : public iSampleVoices {
public:
    uint8_t ReserveVoiceForLoad(uint8_t, int32_t*, int8_t) override { return 0; }
};

// The archive's reads for the resident loader: one manager whose thread
// lives as long as the process, over the game's archive.
cResourceManagerThread& ReadManager() {
    static cResourceManagerThread* manager = [] {
        auto* made = new cResourceManagerThread(&RomArchive());
        made->StartThread();
        return made;
    }();
    return *manager;
}

void ExpectInside(const sSampleView& sample, const uint8_t* begin, size_t size, const char* what) {
    const uint8_t* end = begin + size;
    if (sample.pcm.data() < begin || sample.pcm.data() + sample.pcm.size() > end) {
        FuzzFailure("%s: a sample of %zu bytes lies outside its %zu-byte buffer", what, sample.pcm.size(), size);
    }
}

void Run(tFuzzInput input) {
    const std::array<sArchiveFile, 2> files = {{{kEffects, Bytes(input)}, {kVehicle, Bytes(input)}}};
    InstallArchive(files);
    cResourceManagerThread* previous = SetResourceManager(&ReadManager());
    static std::array<uint8_t, SoundBankLayout::kVehicleBankSize> buffer;
    // The trace sink is set before the loaders start and put back after
    // they are joined; while they run, the main thread traces nothing.
    const cFuzzTrace trace;
    auto banks = std::make_unique<cSoundBanks>();
    banks->RegisterBankBuffer(cSoundBanks::kVehicleDataSlot, static_cast<uint32_t>(buffer.size()), buffer.data());
    if (!banks->LoadResidentIndex()) trace.ExpectNamed(kEffects, "LoadResidentIndex");
    cNoVoices voices;
    banks->StartLoaderThreads(voices);

    const int32_t count = static_cast<int32_t>(banks->IndexCount(cSoundBanks::kResidentRow));
    const std::array<int32_t, 6> ids = {0, 1, 2, 3, count / 2, count - 1};
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!banks->HasSound(cSoundBanks::kResidentRow, ids[i])) continue;
        sSampleRequest request;
        request.soundId = static_cast<int16_t>(ids[i]);
        banks->RequestSampleLoad(request, static_cast<int8_t>(i), nullptr);
    }
    for (int32_t poll = 0; banks->QueuedLoads() != 0; ++poll) {
        if (poll == kWaitPolls) FuzzFailure("the resident loader stopped serving its ring");
        SleepMicroseconds(50);
    }
    const bool vehicleLoaded = banks->WaitForBank(kVehicleRow);
    banks->StopLoaderThreads();

    banks->FinishLoads();
    for (int32_t i = 0; i < cSoundBanks::kSlotCount; ++i) {
        const sSampleSlot& slot = banks->Slot(i);
        if (slot.state.load() != kSlotCached) continue;
        const std::optional<sSampleView> sample = slot.Sample();
        if (!sample) FuzzFailure("%s: a cached slot holds no sample", kEffects);
        ExpectInside(*sample, slot.data.data(), slot.loadedSize, kEffects);
    }
    if (!vehicleLoaded) {
        trace.ExpectNamed(kVehicle, "LoadBankThread");
    } else {
        for (int32_t id = 0; id < 5; ++id) {
            if (const std::optional<sSampleView> sample = banks->VehicleBankSample(id)) {
                ExpectInside(*sample, buffer.data(), banks->DataSlot(cSoundBanks::kVehicleDataSlot).loadedBytes,
                             kVehicle);
            }
        }
    }
    banks.reset();
    SetResourceManager(previous);
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("sound_banks", {kEffects, kVehicle, "carbnkgn.bin"}); }

const sFuzzTarget kTarget = {"sound_banks", "the sound banks (resbnk.bin, carbnk1.bin)", Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace

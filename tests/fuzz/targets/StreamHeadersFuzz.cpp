// The music stream's header file: the input is "strippedwavheader.bin",
// read through the game's archive by the stream's start-up as the game does
// it. Every whole record must come through as it was but for the fixed-up
// words, and whatever the file lacks must leave zero records.

#include <array>
#include <cstring>

#include "engine/audio/SoundStream.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSeeds.h"
#include "tests/fuzz/FuzzTrace.h"

namespace {

constexpr const char* kHeader = "strippedwavheader.bin";

// The words the reader rewrites: +14 always, +20 and +24 when +28 is set.
bool IsFixedUp(size_t offset, bool flagged) {
    if (offset == 14 || offset == 15) return true;
    return flagged && offset >= 20 && offset < 28;
}

void Run(tFuzzInput input) {
    const std::array<sArchiveFile, 2> files = {{{kHeader, Bytes(input)}, {"strippedwav.bin", {}}}};
    InstallArchive(files);
    const cFuzzTrace trace;
    cSoundStream stream;
    if (!stream.Init(SoundStreamLayout::kStreamCount)) FuzzFailure("the stream refused its own count");
    const size_t whole = input.size() / SoundStreamLayout::kRecordSize;
    if (whole < static_cast<size_t>(SoundStreamLayout::kStreamCount)) trace.ExpectNamed(kHeader, "Init");
    for (int32_t k = 0; k < SoundStreamLayout::kStreamCount; ++k) {
        const sStreamRecord& record = stream.Record(k);
        const size_t at = static_cast<size_t>(k) * SoundStreamLayout::kRecordSize;
        if (static_cast<size_t>(k) >= whole) {
            for (const uint8_t byte : record.bytes) {
                if (byte != 0) FuzzFailure("%s: record %d lies past the file but is not zero", kHeader, k);
            }
            continue;
        }
        const bool flagged = (input[at + 28] | input[at + 29]) != 0;
        for (size_t i = 0; i < SoundStreamLayout::kRecordSize; ++i) {
            if (!IsFixedUp(i, flagged) && record.bytes[i] != input[at + i]) {
                FuzzFailure("%s: record %d byte %zu changed", kHeader, k, i);
            }
        }
        if (record.GetU16(14) != 8) FuzzFailure("%s: record %d was not fixed up", kHeader, k);
        if (record.GetI32(20) != record.GetI32(24) && flagged) {
            FuzzFailure("%s: record %d sizes differ after the fix-up", kHeader, k);
        }
    }
    stream.Shutdown();
}

bool Seeds(cFuzzSeeds& seeds) { return seeds.AddArchiveFiles("stream_headers", {kHeader}); }

const sFuzzTarget kTarget = {"stream_headers", "the music stream's header records (strippedwavheader.bin)", Run,
                             Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace

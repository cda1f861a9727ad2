// The event log's record files. An upload walks every file twice (collecting,
// then deleting what was sent) while the main queue waits for it, and a file
// grows to 1 MiB.
//
// The walk reads each file front to back through one buffer. Compared: the
// walk of a full 1 MiB file (records of a typical event's size) against the
// same walk with one read per field, three system calls per record. The
// buffered walk must be at least three times as fast.
//
// The deletion pass of an upload zeroes up to 500 records and syncs the file
// once before it returns. Compared: that pass against zeroing and syncing
// each record on its own. The single sync must be at least ten times as fast.
// The work runs on the files' queue while the caller waits, so wall time is
// what counts.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchFolder.h"
#include "services/gameservices/BVLogFiles.h"

namespace {

namespace fs = std::filesystem;

// An event as the log writes it, about 150 bytes.
const std::string kRecordText =
    "{\n  \"__name__\": \"mission.passed\",\n  \"cash\": 25000,\n  \"mission\": \"KEN_A03\",\n"
    "  \"seconds\": 412.5,\n  \"tags\": [\n    \"story\"\n  ]\n}";

void BigEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A record file of count records, written from the layout.
void WriteRecordFile(const fs::path& file, size_t count) {
    std::string bytes("\0\0\0\x01", 4);
    for (size_t id = 1; id <= count; ++id) {
        BigEndian(bytes, kRecordText.size(), 4);
        BigEndian(bytes, id, 8);
        bytes += kRecordText;
    }
    std::ofstream(file, std::ios::binary) << bytes;
}

size_t RecordsInOneMebibyte() {
    return (BVLogFiles::kFileSizeLimit - BVLogFiles::kHeaderBytes) /
               (BVLogFiles::kRecordHeadBytes + kRecordText.size()) +
           1;
}

bool ReadAt(int file, char* out, size_t length, uint64_t offset) {
    return pread(file, out, length, static_cast<off_t>(offset)) == static_cast<ssize_t>(length);
}

uint64_t FromBigEndian(const char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

void BM_WalkFullFileBuffered(benchmark::State& state) {
    const cBenchFolder folder{"eventlog-bench"};
    WriteRecordFile(folder.Path() / "A", RecordsInOneMebibyte());
    const std::unique_ptr<BVLogFiles> files = BVLogFiles::create(folder.Path());
    size_t bytes = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(files->forEach([&bytes](uint64_t, std::string_view data) {
            bytes += data.size();
            return BVLogFiles::processResult::keepRecord;
        }));
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * RecordsInOneMebibyte()));
}
BENCHMARK(BM_WalkFullFileBuffered)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WalkFullFileReadPerField(benchmark::State& state) {
    const cBenchFolder folder{"eventlog-bench"};
    const fs::path path = folder.Path() / "A";
    WriteRecordFile(path, RecordsInOneMebibyte());
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) std::abort();
    std::string data;
    size_t bytes = 0;
    for (auto _ : state) {
        uint64_t position = BVLogFiles::kHeaderBytes;
        std::array<char, 8> field{};
        while (ReadAt(file, field.data(), 4, position)) {
            const uint64_t length = FromBigEndian(field.data(), 4);
            if (!ReadAt(file, field.data(), 8, position + 4)) break;
            data.resize(length);
            if (!ReadAt(file, data.data(), length, position + BVLogFiles::kRecordHeadBytes)) break;
            bytes += data.size();
            position += BVLogFiles::kRecordHeadBytes + length;
        }
    }
    close(file);
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * RecordsInOneMebibyte()));
}
BENCHMARK(BM_WalkFullFileReadPerField)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr size_t kUploadRecords = 500;

void BM_DeleteUploadOneSync(benchmark::State& state) {
    const cBenchFolder folder{"eventlog-bench"};
    for (auto _ : state) {
        state.PauseTiming();
        WriteRecordFile(folder.Path() / "A", kUploadRecords + 1);
        const std::unique_ptr<BVLogFiles> files = BVLogFiles::create(folder.Path());
        state.ResumeTiming();
        benchmark::DoNotOptimize(files->forEach([](uint64_t id, std::string_view) {
            return id <= kUploadRecords ? BVLogFiles::processResult::deleteRecord
                                        : BVLogFiles::processResult::keepRecord;
        }));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kUploadRecords));
}
BENCHMARK(BM_DeleteUploadOneSync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteUploadSyncPerRecord(benchmark::State& state) {
    const cBenchFolder folder{"eventlog-bench"};
    const fs::path path = folder.Path() / "A";
    const std::string zeros(8 + kRecordText.size(), '\0');
    for (auto _ : state) {
        state.PauseTiming();
        WriteRecordFile(path, kUploadRecords + 1);
        const int file = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (file < 0) std::abort();
        state.ResumeTiming();
        uint64_t position = BVLogFiles::kHeaderBytes;
        for (size_t i = 0; i < kUploadRecords; ++i) {
            if (pwrite(file, zeros.data(), zeros.size(), static_cast<off_t>(position + 4)) < 0 || fsync(file) != 0) {
                std::abort();
            }
            position += BVLogFiles::kRecordHeadBytes + kRecordText.size();
        }
        state.PauseTiming();
        close(file);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kUploadRecords));
}
BENCHMARK(BM_DeleteUploadSyncPerRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

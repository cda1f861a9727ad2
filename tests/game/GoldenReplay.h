#pragma once
// The golden replay: the sample city played from a fixed input script
// (ScriptedRun.h) gives the same world frame by frame, and its record
// (WorldState.h) every few frames is kept under tests/game/replay:
//
// - "<name>.script": the input script;
// - "<name>.golden": the hash of the world at every checkpoint, as text:
//       # comment lines
//       golden-replay 1
//       script <name>.script
//       view <width>x<height>
//       frames <count> every <frames>
//       frame <n> <16 hex digits>      one line per checkpoint, in order
// - "<name>.dump.gz": the whole record at every checkpoint, gzip'd text,
//   "frame <n>" then the record's lines (WorldState.h), checkpoint after
//   checkpoint; read only to name what differs.
//
// tools/regenerate_golden_replay.py writes both from a run.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tests/game/WorldState.h"

class cScriptedRun;

struct sReplayCheckpoint {
    int32_t frame = 0;
    cWorldState state;
};

struct sGoldenReplay {
    static constexpr int32_t kVersion = 1;

    std::string script;  // the script's file name, beside the golden file
    int32_t width = 0;
    int32_t height = 0;
    int32_t frames = 0;
    int32_t every = 0;
    struct sHash {
        int32_t frame = 0;
        uint64_t hash = 0;
        bool operator==(const sHash&) const = default;
    };
    std::vector<sHash> hashes;

    bool operator==(const sGoldenReplay&) const = default;
};

// False with the reason, which names the file (and the line).
bool ReadGoldenReplay(const std::filesystem::path& file, sGoldenReplay& golden, std::string& error);
bool WriteGoldenReplay(const std::filesystem::path& file, const sGoldenReplay& golden, std::string& error);
bool WriteReplayDump(const std::filesystem::path& file, std::span<const sReplayCheckpoint> checkpoints,
                     std::string& error);
// The record of one checkpoint of the dump.
bool ReadReplayDump(const std::filesystem::path& file, int32_t frame, cWorldState& state, std::string& error);

// After each script frame, with its number.
using tReplayObserver = std::function<void(int32_t frame)>;

// Plays frames script frames of a started run, recording the world after
// every frame that is a multiple of every; observe (when given) sees each
// frame first, so it may change the world a checkpoint then records.
std::vector<sReplayCheckpoint> PlayReplay(cScriptedRun& run, int32_t frames, int32_t every,
                                          const tReplayObserver& observe = {});

// Empty when the run's checkpoints carry the golden hashes (as far as the
// run goes); else the first checkpoint that differs, the last that still
// matched, and, read from the dump, the first object and field that differ
// there with the golden value first.
std::string CompareWithGoldenReplay(std::span<const sReplayCheckpoint> run, const sGoldenReplay& golden,
                                    const std::filesystem::path& dump);

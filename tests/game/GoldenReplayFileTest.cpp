// The golden replay's files and its comparison, on records made by hand:
// a run that differs is told by the first checkpoint that differs, the last
// that matched and the first object and field of the dump; files that are
// not what they claim are refused with their line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/GoldenReplay.h"
#include "tests/game/WorldState.h"

namespace fs = std::filesystem;

namespace {

class GoldenReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown removes whole.
        mFolder = fs::temp_directory_path() / ("mvk-golden-" + std::to_string(getpid()));
        fs::create_directories(mFolder);
    }
    void TearDown() override { fs::remove_all(mFolder); }

    // A world of one car whose x is the checkpoint's frame plus shift.
    static cWorldState World(int32_t frame, int64_t shift = 0) {
        cWorldState state;
        // World(300, 5) gives x 305 where the golden record has 300. The other fields are the same
        // in every world, so position.x is the one field a comparison can name.
        state.Add("vehicle #0 (list 4, type 47)", "position.x", frame + shift);
        state.Add("vehicle #0 (list 4, type 47)", "health", 255);
        state.Add("random streams", "a", 7);
        return state;
    }
    // Checkpoints 100 to 400, the shift applied to 300 and 400 only: Run(5) has x 100, 200, 305
    // and 405, and Run(0) is the golden run.
    static std::vector<sReplayCheckpoint> Run(int64_t shiftFrom300) {
        std::vector<sReplayCheckpoint> run;
        for (int32_t frame = 100; frame <= 400; frame += 100) {
            run.push_back({frame, World(frame, frame >= 300 ? shiftFrom300 : 0)});
        }
        return run;
    }
    // The golden files of the unshifted run.
    sGoldenReplay WriteGolden() {
        const std::vector<sReplayCheckpoint> run = Run(0);
        // In the order of the fields: script, width, height, frames, every. The hashes start
        // empty, and the four added below are what 400 frames every 100 call for.
        sGoldenReplay golden{"city.script", 1024, 768, 400, 100, {}};
        for (const sReplayCheckpoint& checkpoint : run) {
            golden.hashes.push_back({checkpoint.frame, checkpoint.state.Hash()});
        }
        std::string error;
        EXPECT_TRUE(WriteGoldenReplay(mFolder / "city.golden", golden, error)) << error;
        EXPECT_TRUE(WriteReplayDump(mFolder / "city.dump.gz", run, error)) << error;
        return golden;
    }
    void WriteText(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before a reader opens it. An earlier file of that name is replaced.
        std::ofstream(mFolder / name, std::ios::binary) << text;
    }

    fs::path mFolder;
};

TEST_F(GoldenReplayFileTest, TheFilesReadBackAsWritten) {
    const sGoldenReplay golden = WriteGolden();
    sGoldenReplay read;
    std::string error;
    ASSERT_TRUE(ReadGoldenReplay(mFolder / "city.golden", read, error)) << error;
    EXPECT_EQ(read, golden);
    cWorldState state;
    // 300 is neither the first nor the last record, so both its heading and its end have to be
    // found in the middle of the dump.
    ASSERT_TRUE(ReadReplayDump(mFolder / "city.dump.gz", 300, state, error)) << error;
    EXPECT_EQ(state, World(300));
    // The dump ends at 400; a checkpoint it lacks has to fail with its number, not give a
    // neighbour's record.
    EXPECT_FALSE(ReadReplayDump(mFolder / "city.dump.gz", 500, state, error));
    EXPECT_NE(error.find("holds no checkpoint 500"), std::string::npos) << error;
}

TEST_F(GoldenReplayFileTest, ARunThatPartsIsToldByItsFirstCheckpointObjectAndField) {
    const sGoldenReplay golden = WriteGolden();
    const std::vector<sReplayCheckpoint> same = Run(0);
    EXPECT_EQ(CompareWithGoldenReplay(same, golden, mFolder / "city.dump.gz"), "");
    // A shorter run is compared as far as it goes.
    EXPECT_EQ(CompareWithGoldenReplay(std::span(same).first(2), golden, mFolder / "city.dump.gz"), "");
    // Both 300 and 400 differ here, and the verdict has to stop at 300, with 200 as the last
    // match.
    const std::string verdict = CompareWithGoldenReplay(Run(5), golden, mFolder / "city.dump.gz");
    EXPECT_NE(verdict.find("first differs from the golden replay at frame 300 (it matched at frame 200)"),
              std::string::npos)
        << verdict;
    EXPECT_NE(verdict.find("golden first: vehicle #0 (list 4, type 47): position.x 300 against 305"), std::string::npos)
        << verdict;
    // Without its dump the frame is still named.
    const std::string undumped = CompareWithGoldenReplay(Run(5), golden, mFolder / "missing.dump.gz");
    EXPECT_NE(undumped.find("at frame 300"), std::string::npos) << undumped;
    EXPECT_NE(undumped.find("cannot read"), std::string::npos) << undumped;
}

TEST_F(GoldenReplayFileTest, FilesThatAreNotWhatTheyClaimAreRefusedWithTheirLine) {
    const std::string head = "golden-replay 1\nscript a.script\nview 1024x768\nframes 200 every 100\n";
    // Each text breaks one rule. The comment in "version" shows that skipped lines are counted,
    // and "short" has one of its two checkpoints.
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"other", "something else\n", "line 1: not a golden replay file"},
        {"version", "# a comment\ngolden-replay 2\n", "line 2: version 2 is not known"},
        {"view", "golden-replay 1\nscript a.script\nview big\n", "line 3: no 'view <width>x<height>'"},
        {"hash", head + "frame 100 0123\n", "line 5: no 'frame <n> <16 hex digits>'"},
        {"order", head + "frame 200 0123456789abcdef\n", "line 5: checkpoint 100 expected"},
        {"short", head + "frame 100 0123456789abcdef\n", "the file ends before checkpoint 200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText("bad.golden", c.text);
        sGoldenReplay golden;
        std::string error;
        EXPECT_FALSE(ReadGoldenReplay(mFolder / "bad.golden", golden, error));
        // The file's name and the reason are looked for apart, since the folder in front of the
        // name changes with the process.
        EXPECT_NE(error.find("bad.golden"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    cWorldState state;
    std::string error;
    // Three parts apart by tabs, but "far" is no number, so the line is refused for its value.
    EXPECT_FALSE(cWorldState::FromText("vehicle\tposition.x\tfar\n", state, error));
    EXPECT_EQ(error, "line 1: not an object, a field and a value apart by tabs");
}

}  // namespace

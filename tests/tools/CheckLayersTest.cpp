// The layer check over small trees: includes and links that go down or stay
// within a layer pass; one that goes up, or libraries that link each other
// round, fail with the file and line at fault. The tests' files rank as the
// folders they mirror and their programs as their sources.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

using tFiles = std::vector<std::pair<std::string, std::string>>;

// Every layer's folder with a source and a library, each including and
// linking the layer below it.
const tFiles kCleanTree = {
    {"platform/host/SdlGlWindow.h", "#pragma once\n"},
    {"platform/host/CMakeLists.txt", "mvk_add_library(mvk_platform_host SOURCES SdlGlWindow.cpp)\n"},
    {"platform/base/Clock.h", "#pragma once\n#include \"platform/host/SdlGlWindow.h\"\n"},
    {"platform/base/CMakeLists.txt",
     "mvk_add_library(mvk_platform_base\n    SOURCES Clock.cpp\n    DEPS mvk_platform_host\n)\n"},
    {"engine/foundation/Seam.h", "#pragma once\n#include \"platform/base/Clock.h\"\n"},
    {"engine/foundation/CMakeLists.txt",
     "mvk_add_library(mvk_foundation\n    SOURCES\n        Seam.cpp\n    DEPS\n        mvk_platform_base\n)\n"},
    {"engine/core/Game.cpp", "#include \"engine/core/Game.h\"\n\n#include <vector>\n\n#include \"engine/foundation/Seam.h\"\n"},
    {"engine/core/CMakeLists.txt",
     "# The game core.\nmvk_add_library(mvk_core\n    SOURCES\n        Game.cpp\n    DEPS\n        mvk_foundation\n"
     "        ZLIB::ZLIB\n)\n"},
    {"gui/pda/Pda.cpp", "#include \"engine/core/Game.h\"\n"},
    {"gui/pda/CMakeLists.txt", "mvk_add_library(mvk_gui_pda SOURCES Pda.cpp DEPS mvk_core)\n"},
    {"missions/main/MainScript.cpp", "#include \"gui/pda/Pda.h\"\n"},
    {"missions/main/CMakeLists.txt", "mvk_add_library(mvk_missions_main SOURCES MainScript.cpp DEPS mvk_gui_pda)\n"},
    {"shell/GameWiring.cpp", "#include \"missions/main/MainScript.h\"\n"},
    {"shell/CMakeLists.txt",
     "mvk_add_library(mvk_shell SOURCES GameWiring.cpp DEPS mvk_missions_main)\n"
     "add_executable(mvk Main.cpp)\ntarget_link_libraries(mvk PRIVATE mvk_shell)\n"},
};

// One finished run of the checker: how it ended and what it printed, with stdout and stderr in one
// stream.
struct sRun {
    // The script's own exit code, or -1 when the pipe could not be opened or the command did not
    // exit normally, such as when a signal ended it.
    int mStatus;
    // Output lines without their newlines. The test takes the last as the summary and those before
    // it as findings, so a Python traceback would also land here and show up in the comparison.
    std::vector<std::string> mLines;
};

// Writes the clean tree, lays the case's changes over it, runs the checker on the result and
// collects its output. Nothing is asserted here: a failed run comes back as a status and lines for
// the caller to judge.
sRun CheckTree(const tFiles& changes) {
    const cTemporaryFolder tree;
    for (const auto& [name, text] : kCleanTree) tree.Write(name, text);
    // The changes go in last because a name that is already in kCleanTree must end up with the
    // case's text. Written the other way round, the clean Game.cpp would win over the one with an
    // upward include and that case would find nothing. A name the clean tree lacks simply adds a
    // file.
    for (const auto& [name, text] : changes) tree.Write(name, text);
    // The single quotes keep a path with spaces in one argument. popen in read mode carries only
    // stdout, so 2>&1 is what brings Python's error messages into the text that a failing case
    // prints.
    const std::string command =
        std::string("python3 '") + MVK_CHECK_LAYERS + "' --root '" + tree.Path().string() + "' 2>&1";
    // popen starts a shell, so a missing python3 still gives a valid pipe: the shell then exits
    // with 127 and its message becomes the output.
    FILE* pipe = popen(command.c_str(), "r");
    // Null means the pipe or the process could not be made. The empty line list then trips the
    // test's first assertion.
    if (pipe == nullptr) return {-1, {}};
    std::string output;
    std::array<char, 4096> buffer{};
    // Reads until fread returns 0, which has to happen before pclose or the rest of the output is
    // lost. The length is passed to append because the buffer has no terminator: 5000 bytes arrive
    // as 4096 and then 904.
    for (size_t read; (read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), read);
    // Waits for the command to end and returns a wait status, not an exit code, hence the macros
    // that unpack it below.
    const int status = pclose(pipe);
    sRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
    std::istringstream lines(output);
    // A newline at the very end of the output yields no extra empty line, so the last element is
    // the summary itself.
    for (std::string line; std::getline(lines, line);) run.mLines.push_back(line);
    return run;
}

// One row of the table. The rows are filled by position, so a field added or moved here shifts the
// meaning of each row.
struct sCase {
    const char* mName;
    // Path and whole new text of each file to add or replace; empty leaves the clean tree as it
    // is.
    tFiles mChanges;
    // Compared as whole lines, so a change to the checker's wording has to be made here too.
    std::vector<std::string> mFindings;  // all of them, in the order printed
    // Also picks the branch of the test: a row that expects findings needs counts, since null
    // demands exit code 0.
    const char* mCounts;                 // the summary's counts; null when clean
};

const sCase kCases[] = {
    {"a clean tree passes", {}, {}, nullptr},
    {"an include within a layer and includes down pass",
     {{"engine/world/Object.cpp",
       "#include \"engine/core/Game.h\"\n#include \"engine/foundation/Seam.h\"\n#include \"platform/host/SdlGlWindow.h\"\n"},
      {"gui/hud/Hud.h", "#pragma once\n#include \"gui/pda/Pda.h\"\n#include \"script/runtime/ScriptProcess.h\"\n"},
      {"services/facade/Zentrik.cpp", "#include \"nlohmann/json.hpp\"\n#include \"platform/host/system/MainQueue.h\"\n"}},
     {},
     nullptr},
    {"an upward include fails with its file and line",
     {{"engine/core/Game.cpp", "#include \"engine/core/Game.h\"\n\n#include \"gui/pda/Pda.h\"\n"}},
     {"engine/core/Game.cpp:3: includes gui/pda/Pda.h (layer 5) from layer 3"},
     "upward includes 1, upward links 0, library cycles 0"},
    {"the shell's base ranks below the shell",
     {{"platform/base/Clock.cpp", "#include \"shell/GameWiring.h\"\n"}},
     {"platform/base/Clock.cpp:1: includes shell/GameWiring.h (layer 8) from layer 1"},
     "upward includes 1, upward links 0, library cycles 0"},
    {"an upward link fails with its CMakeLists and line",
     {{"engine/core/CMakeLists.txt",
       "mvk_add_library(mvk_core\n    SOURCES Game.cpp\n    DEPS\n        mvk_foundation\n        mvk_missions_main\n)\n"},
      {"missions/main/CMakeLists.txt", "mvk_add_library(mvk_missions_main SOURCES MainScript.cpp)\n"}},
     {"engine/core/CMakeLists.txt:5: mvk_core depends on mvk_missions_main (layer 6) from layer 3"},
     "upward includes 0, upward links 1, library cycles 0"},
    {"an upward target_link_libraries fails",
     {{"missions/main/CMakeLists.txt", "mvk_add_library(mvk_missions_main SOURCES MainScript.cpp)\n"},
      {"engine/foundation/CMakeLists.txt",
       "mvk_add_library(mvk_foundation SOURCES Seam.cpp)\n\ntarget_link_libraries(mvk_foundation PRIVATE\n"
       "    mvk_platform_base mvk_missions_main)\n"}},
     {"engine/foundation/CMakeLists.txt:4: mvk_foundation depends on mvk_missions_main (layer 6) from layer 2"},
     "upward includes 0, upward links 1, library cycles 0"},
    {"a library made through a folder's wrapper ranks by its folder",
     {{"services/CMakeLists.txt",
       "function(svc_add_library name)\n    cmake_parse_arguments(ARG \"\" \"\" \"SOURCES;DEPS\" ${ARGN})\n"
       "    mvk_add_library(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})\nendfunction()\n"
       "add_subdirectory(facade)\n"},
      {"services/facade/CMakeLists.txt", "svc_add_library(mvk_services_facade SOURCES Zentrik.cpp DEPS mvk_platform_host)\n"},
      {"gui/pda/CMakeLists.txt", "mvk_add_library(mvk_gui_pda SOURCES Pda.cpp DEPS mvk_core mvk_services_facade)\n"}},
     {"gui/pda/CMakeLists.txt:1: mvk_gui_pda depends on mvk_services_facade (layer 7) from layer 5"},
     "upward includes 0, upward links 1, library cycles 0"},
    {"two libraries of one layer that link each other fail as a cycle",
     {{"engine/world/CMakeLists.txt", "mvk_add_library(mvk_world SOURCES Object.cpp DEPS mvk_core)\n"},
      {"engine/core/CMakeLists.txt", "mvk_add_library(mvk_core\n    SOURCES Game.cpp\n    DEPS mvk_foundation mvk_world\n)\n"}},
     {"engine/core/CMakeLists.txt:3: cycle of 2 libraries: mvk_core, mvk_world (mvk_core -> mvk_world -> mvk_core)"},
     "upward includes 0, upward links 0, library cycles 1"},
    {"a layer's library ranks by the folders that fill it",
     {{"CMakeLists.txt",
       "mvk_add_layer(mvk_engine DEPS mvk_foundation)\nmvk_add_layer(mvk_script\n    DEPS mvk_engine mvk_gui_pda)\n"},
      {"engine/world/CMakeLists.txt", "mvk_add_layer_sources(mvk_engine SOURCES Object.cpp DEPS ZLIB::ZLIB)\n"},
      {"script/runtime/CMakeLists.txt", "mvk_add_layer_sources(mvk_script SOURCES ScriptProcess.cpp)\n"},
      {"script/library/CMakeLists.txt", "mvk_add_layer_sources(mvk_script SOURCES Route.cpp)\n"},
      {"gui/pda/CMakeLists.txt", "mvk_add_library(mvk_gui_pda SOURCES Pda.cpp DEPS mvk_script)\n"}},
     {"CMakeLists.txt:3: mvk_script depends on mvk_gui_pda (layer 5) from layer 4",
      "gui/pda/CMakeLists.txt:1: cycle of 2 libraries: mvk_gui_pda, mvk_script (mvk_gui_pda -> mvk_script -> mvk_gui_pda)"},
     "upward includes 0, upward links 1, library cycles 1"},
    {"benchmarks, tools and the tools' tests are not checked",
     {{"bench/WorldBench.cpp", "#include \"missions/main/MainScript.h\"\n"},
      {"tools/sampledata/PakWriter.cpp", "#include \"gui/pda/Pda.h\"\n"},
      {"tests/tools/SampleMapTest.cpp", "#include \"gui/pda/Pda.h\"\n"},
      {"tests/CMakeLists.txt", "mvk_add_test(test_sample_map SOURCES tools/SampleMapTest.cpp DEPS mvk_gui_pda)\n"}},
     {},
     nullptr},
    {"a test's includes and its program's links go down its folder's layer",
     {{"tests/engine/core/GameTest.cpp",
       "#include \"engine/core/Game.h\"\n#include \"tests/engine/foundation/SeamDoubles.h\"\n"
       "#include \"tests/platform/host/TestFolders.h\"\n#include \"tools/sampledata/PakWriter.h\"\n"},
      {"tests/gui/pda/PdaTest.cpp", "#include \"gui/pda/Pda.h\"\n#include \"tests/engine/core/GameDoubles.h\"\n"},
      {"tests/CMakeLists.txt",
       "mvk_add_test(test_core\n    SOURCES\n        engine/core/GameTest.cpp\n    DEPS mvk_core mvk_foundation GTest::gtest\n)\n"
       "mvk_add_test(test_pda SOURCES gui/pda/PdaTest.cpp engine/core/GameTest.cpp DEPS mvk_gui_pda mvk_core)\n"}},
     {},
     nullptr},
    {"an upward include in a test fails with its file and line",
     {{"tests/engine/core/GameTest.cpp",
       "#include \"engine/core/Game.h\"\n\n#include \"gui/pda/Pda.h\"\n#include \"tests/gui/pda/PdaWiring.h\"\n"},
      {"tests/platform/host/FoldersTest.cpp", "#include \"tests/shell/TestFolders.h\"\n"}},
     // The gui's tests rank with the whole game on top.
     {"tests/engine/core/GameTest.cpp:3: includes gui/pda/Pda.h (layer 5) from layer 3",
      "tests/engine/core/GameTest.cpp:4: includes tests/gui/pda/PdaWiring.h (layer 8) from layer 3",
      "tests/platform/host/FoldersTest.cpp:1: includes tests/shell/TestFolders.h (layer 8) from layer 0"},
     "upward includes 3, upward links 0, library cycles 0"},
    {"a test program that links above its sources' layer fails with its CMakeLists and line",
     {{"tests/CMakeLists.txt",
       "mvk_add_test(test_core\n    SOURCES\n        engine/core/GameTest.cpp\n        tools/PakWriterTest.cpp\n"
       "    DEPS\n        mvk_core\n        mvk_gui_pda\n)\n"}},
     {"tests/CMakeLists.txt:7: test_core depends on mvk_gui_pda (layer 5) from layer 3"},
     "upward includes 0, upward links 1, library cycles 0"},
    {"the tests' own libraries rank by their sources, and their wrappers make programs",
     {{"tests/TestGame.cmake",
       "add_library(mvk_test_game STATIC\n    tests/game/SharedGame.cpp\n)\n"
       "target_link_libraries(mvk_test_game PUBLIC mvk_shell PRIVATE mvk_warnings)\n"},
      {"tests/CMakeLists.txt",
       "function(mvk_add_game_test name)\n    mvk_add_test(${name} ${ARGN})\nendfunction()\n"
       "mvk_add_game_test(test_game SOURCES game/GameFrameTest.cpp DEPS mvk_test_game)\n"
       "mvk_add_game_test(test_world SOURCES engine/world/ObjectTest.cpp DEPS mvk_core mvk_test_game)\n"
       "add_library(mvk_test_doubles STATIC engine/core/Doubles.cpp)\n"
       "target_link_libraries(mvk_test_doubles PUBLIC mvk_missions_main)\n"}},
     {"tests/CMakeLists.txt:5: test_world depends on mvk_test_game (layer 8) from layer 3",
      "tests/CMakeLists.txt:7: mvk_test_doubles depends on mvk_missions_main (layer 6) from layer 3"},
     "upward includes 0, upward links 2, library cycles 0"},
};

TEST(CheckLayers, FindsEveryUpwardIncludeAndLinkAndEveryCycle) {
    for (const sCase& test : kCases) {
        // Adds the row's name to any failure in this pass of the loop, which otherwise would not
        // show which row failed.
        SCOPED_TRACE(test.mName);
        const sRun run = CheckTree(test.mChanges);
        // Guards the end() - 1 and back() below, which are undefined on an empty vector. Being an
        // ASSERT, it leaves the whole test, so later rows do not run.
        ASSERT_FALSE(run.mLines.empty());
        // All but the summary: four lines give three findings, and a clean run's single line gives
        // an empty list, equal to the row's {}.
        const std::vector<std::string> findings(run.mLines.begin(), run.mLines.end() - 1);
        // An EXPECT, so that the status and summary of the same row are still checked after a
        // mismatch.
        EXPECT_EQ(findings, test.mFindings);
        if (test.mCounts == nullptr) {
            EXPECT_EQ(run.mStatus, 0);
            // rfind with position 0 can match only at the start, which makes this a prefix test;
            // whatever the summary adds after these words is free to vary.
            EXPECT_EQ(run.mLines.back().rfind("layers: every include and link goes down or within a layer", 0), 0u)
                << run.mLines.back();
        } else {
            // Python also exits with 1 on an uncaught exception, so this alone does not prove that
            // findings were reported; the lines compared above and the summary below do.
            EXPECT_EQ(run.mStatus, 1);
            // The " (" closes the last number: with "library cycles 1" expected, a summary saying
            // 12 would pass without it. What stands inside the bracket is not compared.
            EXPECT_EQ(run.mLines.back().rfind(std::string("layers: ") + test.mCounts + " (", 0), 0u)
                << run.mLines.back();
        }
    }
}

}  // namespace

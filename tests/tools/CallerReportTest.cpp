// The caller report over the small tree in tests/tools/caller_report: each
// kind of caller (a test only, the function's own files only, a real caller,
// a namesake in a file that cannot see it, a hook that others override, a
// callback its class registers), the allowlist and its stale entries, a
// member written and never read, event words and broadcast hooks with one
// side only.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

struct sReport {
    int mStatus = -1;
    std::string mOutput;
    // The finding lines of each numbered section, in the order written.
    std::map<int, std::vector<std::string>> mSections;
};

sReport RunReport(const std::string& allowlist, const std::string& out) {
    std::string command = std::string("python3 '") + MVK_CALLER_REPORT + "' --root '" + MVK_CALLER_REPORT_TREE +
                          "' --out '" + out + "'";
    if (!allowlist.empty()) command += " --allowlist '" + allowlist + "'";
    command += " 2>&1";
    sReport report;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return report;
    std::array<char, 4096> buffer{};
    for (size_t read; (read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        report.mOutput.append(buffer.data(), read);
    const int status = pclose(pipe);
    report.mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream file(out);
    int section = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("== ", 0) == 0) {
            section = std::stoi(line.substr(3));
        } else if (section != 0 && !line.empty() && line.rfind("-- ", 0) != 0) {
            report.mSections[section].push_back(line);
        }
    }
    return report;
}

const std::vector<std::string> kUncalled = {
    // A test is its only caller.
    "engine/world/Crate.h:19  cCrate::LidAngle  unused",
    // Called in Crate.cpp only; the game's Latch is the barrel's, which the
    // game's file includes, not the crate's.
    "engine/world/Crate.h:21  cCrate::Latch  own files",
    // A private method that nothing uses, though a comment and a string
    // name it.
    "engine/world/Crate.h:36  cCrate::Rattle  unused",
    "engine/world/Crate.h:47  ResetCrates  unused",
    "missions/main/MainScript.cpp:4  StartCrateMission  unused",
    "script/runtime/ScriptProcessBase.h:13  cScriptProcessBase::BroadcastCrateLost  unused",
};
const std::vector<std::string> kUnread = {
    "engine/world/Crate.h:40  cCrate::mWasOpened  written at engine/world/Crate.cpp:8",
};
const std::vector<std::string> kEvents = {
    "engine/world/Crate.h:8  kCrateEventShut  posted, never subscribed (posted at engine/world/Crate.cpp:22)",
    "engine/world/Crate.h:9  kCrateEventJammed  subscribed, never posted (subscribed at engine/world/Crate.cpp:28)",
    "script/runtime/ScriptProcessBase.h:8  cScriptProcessBase::OnCrateSmashed  broadcast hook: broadcast, overridden by "
    "no script process",
    "script/runtime/ScriptProcessBase.h:10  cScriptProcessBase::OnCrateLost  broadcast hook: overridden, but no "
    "producer reaches its broadcast",
};

TEST(CallerReport, ListsEachFindingOfTheTreeByFolder) {
    const cTemporaryFolder folder;
    const std::string out = (folder.Path() / "report" / "caller-report.txt").string();
    const sReport report = RunReport("", out);
    ASSERT_EQ(report.mStatus, 0) << report.mOutput;
    EXPECT_NE(report.mOutput.find("written to " + out), std::string::npos) << report.mOutput;
    EXPECT_NE(report.mOutput.find("engine: 4 functions, 1 values, 2 events"), std::string::npos) << report.mOutput;
    EXPECT_NE(report.mOutput.find("script: 1 functions, 0 values, 2 events"), std::string::npos) << report.mOutput;

    // The tree's allowlist names cCrate::Smash, which has no caller; its
    // entry for cCrate::Open is stale (the opener calls it), and so is the
    // one for a method that is gone.
    EXPECT_EQ(report.mSections.at(1), kUncalled);
    EXPECT_EQ(report.mSections.at(2), kUnread);
    EXPECT_EQ(report.mSections.at(3), kEvents);
    const std::vector<std::string> stale = {
        "tools/caller_report_allowlist.txt:3  cCrate::Open  now has its caller (nothing it names is listed)",
        "tools/caller_report_allowlist.txt:4  cCrate::Vanished  names nothing that exists",
    };
    EXPECT_EQ(report.mSections.at(4), stale);
}

TEST(CallerReport, AnEmptyAllowlistListsWhatItNamedAndNothingStale) {
    const cTemporaryFolder folder;
    const std::string allowlist = folder.Write("allowlist.txt", "# name  reason\n").string();
    const std::string out = (folder.Path() / "caller-report.txt").string();
    const sReport report = RunReport(allowlist, out);
    ASSERT_EQ(report.mStatus, 0) << report.mOutput;
    std::vector<std::string> uncalled = kUncalled;
    uncalled.insert(uncalled.begin() + 2, "engine/world/Crate.h:23  cCrate::Smash  unused");
    EXPECT_EQ(report.mSections.at(1), uncalled);
    EXPECT_EQ(report.mSections.count(4), 0u);
}

TEST(CallerReport, AnEntryWithoutAReasonIsStaleAndNamesMayCarryTheirScope) {
    const cTemporaryFolder folder;
    const std::string allowlist =
        folder
            .Write("allowlist.txt",
                   "cCrate::Smash\nRattle  dead on purpose\nworld::cCrate::LidAngle  accessor for tests\n")
            .string();
    const std::string out = (folder.Path() / "caller-report.txt").string();
    const sReport report = RunReport(allowlist, out);
    ASSERT_EQ(report.mStatus, 0) << report.mOutput;
    ASSERT_EQ(report.mSections.count(4), 1u);
    ASSERT_EQ(report.mSections.at(4).size(), 1u);
    EXPECT_NE(report.mSections.at(4)[0].find(":1  cCrate::Smash  gives no reason"), std::string::npos);
    // A plain name allowlists every function of that name; a class may be
    // written with a namespace.
    for (const std::string& line : report.mSections.at(1)) {
        EXPECT_EQ(line.find("Rattle"), std::string::npos) << line;
        EXPECT_EQ(line.find("LidAngle"), std::string::npos) << line;
    }
}

TEST(CallerReport, AMembersEntryDoesNotCoverAFreeFunctionOfTheSameName) {
    const cTemporaryFolder folder;
    const std::string allowlist = folder.Write("allowlist.txt", "cCrate::ResetCrates  helper of its own class\n").string();
    const std::string out = (folder.Path() / "caller-report.txt").string();
    const sReport report = RunReport(allowlist, out);
    ASSERT_EQ(report.mStatus, 0) << report.mOutput;
    const std::vector<std::string>& uncalled = report.mSections.at(1);
    EXPECT_NE(std::find(uncalled.begin(), uncalled.end(), "engine/world/Crate.h:47  ResetCrates  unused"), uncalled.end());
    ASSERT_EQ(report.mSections.at(4).size(), 1u);
    EXPECT_NE(report.mSections.at(4)[0].find("cCrate::ResetCrates  names nothing that exists"), std::string::npos);
}

}  // namespace

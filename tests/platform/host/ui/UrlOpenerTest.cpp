// Opening URLs: the desktop opener against stand-in opener and query
// programs that write down what they were given, the search along PATH, and
// the recording double.

#include "platform/host/ui/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

// The opener and query are shell scripts kept in the fixture's own folder, and so is the file the
// opener leaves behind. GoogleTest builds a new fixture for each test, so output from one test
// cannot satisfy the wait in another.
class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    // The opener script writes to opened.part and then renames it to opened. The rename happens
    // within one folder, so a reader that sees opened finds it complete and not half written.
    void SetUp() override {
        // The opener writes each argument on a line of its own; the query
        // knows one scheme.
        mOpener = Program("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                        (mFolder.Path() / "opened.part").string() + "\"\nmv \"" +
                                        (mFolder.Path() / "opened.part").string() + "\" \"" +
                                        (mFolder.Path() / "opened").string() + "\"\n");
        // The query script exits with 2 unless its first two arguments are "query default". For a
        // scheme it does not know it prints nothing and still exits 0, so the missing handler
        // shows only in the empty output and not in the exit status.
        mQuery = Program("query",
                         "#!/bin/sh\n[ \"$1 $2\" = 'query default' ] || exit 2\n"
                         "[ \"$3\" = x-scheme-handler/zentrikgame ] && echo zentrikgame.desktop\nexit 0\n");
    }

    std::string Program(const std::string& name, const std::string& script) {
        const std::filesystem::path file = mFolder.Write(name, script);
        // The script is started as a program by its path, so the owner needs execute permission on
        // it.
        chmod(file.c_str(), 0700);
        return file.string();
    }

    // What the opener wrote, once it has run (it runs on its own).
    std::string Opened() {
        const std::filesystem::path file = mFolder.Path() / "opened";
        // Waits at most 500 times 10 ms, about five seconds. If the file never appears the stream
        // fails to open and the result is an empty string, so the caller's comparison fails
        // instead of the test hanging.
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    cTemporaryFolder mFolder;
    std::string mOpener;
    std::string mQuery;
};

TEST_F(DesktopUrlOpenerTest, OpensWebPagesAndSchemesWithAHandlerOnly) {
    cDesktopUrlOpener opener({mOpener, mQuery});
    EXPECT_TRUE(opener.CanOpen("https://store.zentrik.invalid/app/game/id123"));
    // The scheme is matched without regard to case. Web addresses pass although the query script
    // names no handler for them, whereas the zentrikgame scheme passes because the script does.
    EXPECT_TRUE(opener.CanOpen("HTTP://store.zentrik.invalid/"));
    EXPECT_TRUE(opener.CanOpen("zentrikgame://launch"));
    EXPECT_FALSE(opener.CanOpen("itms-apps://store.zentrik.invalid/app/id123")) << "no handler";
    EXPECT_FALSE(opener.CanOpen("not a url"));
    EXPECT_FALSE(opener.CanOpen(""));
}

TEST_F(DesktopUrlOpenerTest, TheUrlReachesTheOpenerAsOneArgumentUntouchedByAnyShell) {
    cDesktopUrlOpener opener({mOpener, mQuery});
    // A shell would run both touches.
    const std::string url = "https://store.zentrik.invalid/app/$(touch$IFS'pwned')/id1;touch$IFS'pwned'&x=*";
    ASSERT_TRUE(opener.Open(url));
    // The script ends each argument with a newline, so the URL plus one newline means exactly one
    // argument arrived. A split at the semicolon or an expanded $IFS would change this text.
    EXPECT_EQ(Opened(), url + "\n");
    // The name is relative, so this looks in the test's working directory. It has to follow
    // Opened(), which waits until the opener has run; checked earlier, the file could be absent
    // merely because nothing had happened yet.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(opener.Open("https://store.zentrik.invalid/`id`")) << "not a URL's character";
    EXPECT_FALSE(opener.Open("-n https://x")) << "not a valid URL";
}

TEST_F(DesktopUrlOpenerTest, WithoutItsProgramsNothingOpens) {
    // Without the opener even a web address is refused, although the query program is there.
    cDesktopUrlOpener missing({(mFolder.Path() / "none").string(), mQuery});
    EXPECT_FALSE(missing.CanOpen("https://store.zentrik.invalid/"));
    EXPECT_FALSE(missing.Open("https://store.zentrik.invalid/"));
    cDesktopUrlOpener noQuery({mOpener, (mFolder.Path() / "none").string()});
    // Without the query program web addresses still open, but a custom scheme needs its answer and
    // is refused.
    EXPECT_TRUE(noQuery.CanOpen("https://store.zentrik.invalid/"));
    EXPECT_FALSE(noQuery.CanOpen("zentrikgame://launch"));
}

TEST(FindProgramTest, SearchesAbsoluteFoldersOfThePathInOrder) {
    cTemporaryFolder folder;
    const std::filesystem::path first = folder.Write("a/tool", "#!/bin/sh\n");
    const std::filesystem::path second = folder.Write("b/tool", "#!/bin/sh\n");
    // This file gets no chmod, unlike the two tools, so the search for "plain" below finds a file
    // that it must pass over.
    folder.Write("b/plain", "not executable");
    chmod(first.c_str(), 0700);
    chmod(second.c_str(), 0700);
    const std::string a = (folder.Path() / "a").string();
    const std::string b = (folder.Path() / "b").string();
    // Both folders hold an executable tool, so the result shows that the earlier folder wins.
    EXPECT_EQ(FindProgram("tool", (a + ":" + b).c_str()), first.string());
    // This path splits into "relative", an empty entry and folder b; the first two neither match
    // nor end the search.
    EXPECT_EQ(FindProgram("tool", ("relative::" + b).c_str()), second.string());
    EXPECT_EQ(FindProgram("plain", b.c_str()), "");
    EXPECT_EQ(FindProgram("tool", nullptr), "");
    // A name that is already an absolute path is returned without any search path, while a bare
    // name with a null path above gives an empty string.
    EXPECT_EQ(FindProgram(second.string(), nullptr), second.string());
    EXPECT_EQ(FindProgram("", b.c_str()), "");
}

TEST(RecordingUrlOpenerTest, OpensOnlyValidUrlsOfItsSchemes) {
    cRecordingUrlOpener opener;
    EXPECT_TRUE(opener.CanOpen("https://a.invalid/x"));
    EXPECT_FALSE(opener.CanOpen("itms-apps://a.invalid/x"));
    EXPECT_FALSE(opener.Open("itms-apps://a.invalid/x"));
    EXPECT_TRUE(opener.Open("https://a.invalid/x"));
    // Four calls were made but two are listed: CanOpen records its URL whatever the answer, and
    // Open adds nothing here. The refused Open is also absent from the opened list below.
    EXPECT_EQ(opener.asked, (std::vector<std::string>{"https://a.invalid/x", "itms-apps://a.invalid/x"}));
    EXPECT_EQ(opener.opened, std::vector<std::string>{"https://a.invalid/x"});
}

}  // namespace

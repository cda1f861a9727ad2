/*
 * Checks that stored settings keep their kinds, in memory and in a JSON file. Fill writes one
 * value of each kind and ExpectTypedReads checks them, so both stores, and a file store opened
 * anew, are held to the same rules. The remaining tests cover the file itself: its permissions,
 * what happens to unreadable or foreign content, and where it lives by default.
 */
#include "platform/host/system/UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

// Returns the bytes unchanged; a file that cannot be opened gives an empty text.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Expects exactly what Fill wrote. The double is 3.0 on purpose of kind: after a trip through the
// file it must still not read as an integer, although its value is whole.
void ExpectTypedReads(const iUserDefaults& defaults) {
    EXPECT_EQ(defaults.GetText("text"), "héllo");
    EXPECT_EQ(defaults.GetInteger("integer"), -42);
    EXPECT_EQ(defaults.GetDouble("double"), 3.0);
    EXPECT_EQ(defaults.GetBool("flag"), false);
    // Kinds stay apart; only an integer also reads as a double.
    EXPECT_FALSE(defaults.GetInteger("double"));
    EXPECT_EQ(defaults.GetDouble("integer"), -42.0);
    EXPECT_FALSE(defaults.GetText("integer"));
    EXPECT_FALSE(defaults.GetBool("integer"));
    EXPECT_FALSE(defaults.GetInteger("flag"));
    EXPECT_FALSE(defaults.Get("missing"));
}

void Fill(iUserDefaults& defaults) {
    defaults.SetText("text", "héllo");
    defaults.SetInteger("integer", -42);
    defaults.SetDouble("double", 3.0);
    defaults.SetBool("flag", false);
    defaults.SetText("gone", "x");
    defaults.Remove("gone");
    // Removing a key that was never set must be harmless.
    defaults.Remove("never there");
}

TEST(UserDefaultsTest, ValuesKeepTheirKinds) {
    cMemoryUserDefaults defaults;
    Fill(defaults);
    ExpectTypedReads(defaults);
    // Setting a key again replaces its kind as well as its value, so the old integer is gone.
    defaults.SetText("integer", "now a text");
    EXPECT_EQ(defaults.GetText("integer"), "now a text");
    EXPECT_FALSE(defaults.GetInteger("integer"));
}

TEST(UserDefaultsTest, TheFileKeepsThemAcrossLaunchesForItsOwnerOnly) {
    cTemporaryFolder folder;
    // The folder app does not exist yet; the store has to make it before it can write.
    const std::filesystem::path file = folder.Path() / "app" / "user-defaults.json";
    {
        cFileUserDefaults defaults(file);
        Fill(defaults);
    }
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Nothing but the file itself is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    // The first store has been destroyed by now, so these values can come only from the file.
    cFileUserDefaults reopened(file);
    ExpectTypedReads(reopened);
}

TEST(UserDefaultsTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
    cTemporaryFolder folder;
    const std::filesystem::path file = folder.Write("user-defaults.json", "{ broken");
    testing::internal::CaptureStderr();
    // The file is read in the constructor, which is why the capture of standard error starts
    // before this line.
    cFileUserDefaults defaults(file);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be read"), std::string::npos);
    EXPECT_FALSE(defaults.Get("anything"));
    EXPECT_EQ(ReadText(file.string() + ".unreadable"), "{ broken");
    defaults.SetInteger("a", 1);
    // A second store reads the file again, which shows that the new value was written under the
    // original name.
    EXPECT_EQ(cFileUserDefaults(file).GetInteger("a"), 1);
}

TEST(UserDefaultsTest, StoredValuesOfOtherKindsAreIgnored) {
    cTemporaryFolder folder;
    // The number under d is 2^64 - 1, beyond the largest int64_t, so it is dropped like the array
    // and the null. Such entries do not spoil their neighbours: a and e still load.
    const std::filesystem::path file = folder.Write(
        "user-defaults.json", R"({"a": 1, "b": [1], "c": null, "d": 18446744073709551615, "e": 2.5})");
    cFileUserDefaults defaults(file);
    EXPECT_EQ(defaults.GetInteger("a"), 1);
    EXPECT_EQ(defaults.GetDouble("e"), 2.5);
    for (const char* key : {"b", "c", "d"}) EXPECT_FALSE(defaults.Get(key)) << key;
}

TEST(UserDefaultsTest, TheDefaultFileFollowsTheConfigHome) {
    EXPECT_EQ(DefaultUserDefaultsFile("zentrik.games.mvk", "/cfg", "/home/u"),
              "/cfg/zentrik.games.mvk/user-defaults.json");
    // A config home that is null, empty or not absolute is passed over in favour of .config under
    // the home folder.
    for (const char* configHome : {static_cast<const char*>(nullptr), "", "relative"}) {
        EXPECT_EQ(DefaultUserDefaultsFile("app", configHome, "/home/u"), "/home/u/.config/app/user-defaults.json");
    }
}

}  // namespace

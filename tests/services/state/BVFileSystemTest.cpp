/*
 * Resolves, lists and reads files in a temporary asset folder and checks that no name leads out of
 * it. The fixture fills the folder before opening it, and a second temporary folder holds a file
 * that must stay out of reach. A name that finds nothing gives an empty result rather than an
 * error, while opening fails for anything but an existing folder.
 */
#include "services/state/BVFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/services/ServicesTestHost.h"

namespace {

class BVFileSystemTest : public testing::Test {
protected:
    BVFileSystemTest() {
        mAssets.Write("SDK.config", "{}");
        mAssets.Write("Lang/lang_en.json", "{}");
        mAssets.Write("Lang/lang_fr.json", "{}");
        // A hidden file, which a listing must leave out.
        mAssets.Write("Lang/.DS_Store", "");
        mAssets.Write("Images/CloseDark.png", "png");
        mOutside.Write("secret.txt", "outside");
        // Open gives an optional, dereferenced directly because the folder exists by now. The
        // member is an optional too, so that it can be filled after the files are written.
        mFileSystem.emplace(*BVFileSystem::Open(mAssets.Path()));
    }

    cTemporaryFolder mAssets;
    cTemporaryFolder mOutside;
    std::optional<BVFileSystem> mFileSystem;
};

TEST_F(BVFileSystemTest, AssetsAreFoundByTheirPathInsideTheFolder) {
    const std::pair<std::string, bool> cases[] = {
        {"SDK.config", true},
        {"Images/CloseDark.png", true},
        {"Lang", true},
        {"Lang/", true},
        {"Images/Missing.png", false},
        {"sdk.config", false},
        {"", false},
        // A leading "/" stays part of the name: still inside the folder.
        {"/SDK.config", true},
        {"/etc/passwd", false},
        // ".." never leaves the folder, and never finds anything.
        {"../" + mOutside.Path().filename().string() + "/secret.txt", false},
        {"Lang/../SDK.config", false},
        {"..", false},
    };
    for (const auto& [name, found] : cases) {
        const auto url = mFileSystem->URLForAsset(name);
        EXPECT_EQ(url.has_value(), found) << name;
        if (url) {
            // The "/" at the end of the prefix keeps a neighbouring folder whose name merely
            // begins like this one from passing.
            EXPECT_TRUE(url->string().starts_with(mAssets.Path().string() + "/")) << *url;
        }
    }
    // Normalising folds a doubled slash, which joining the folder with "/SDK.config" can leave
    // behind.
    EXPECT_EQ(mFileSystem->URLForAsset("/SDK.config")->lexically_normal(), mAssets.Path() / "SDK.config");
}

TEST_F(BVFileSystemTest, ListingGivesTheVisibleNamesOfAFolder) {
    std::vector<std::string> names = mFileSystem->ListDirectory("Lang");
    // Directory iteration promises no order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"lang_en.json", "lang_fr.json"}));
    EXPECT_TRUE(mFileSystem->ListDirectory("SDK.config").empty()) << "a plain file";
    EXPECT_TRUE(mFileSystem->ListDirectory("Sounds").empty()) << "missing";
    EXPECT_TRUE(mFileSystem->ListDirectory("../").empty());
}

TEST_F(BVFileSystemTest, ListingKeepsTheListersOrderAndFolders) {
    // Gives the same names for whatever folder it is asked about. They are out of alphabetical
    // order, so sorting them would show in the result: "a.json" would come first instead of last.
    const auto lister = [](const std::filesystem::path&) -> std::optional<std::vector<std::string>> {
        return std::vector<std::string>{"z.json", ".hidden", "sub", "a.json"};
    };
    const BVFileSystem fileSystem = *BVFileSystem::Open(mAssets.Path(), lister);
    EXPECT_EQ(fileSystem.ListDirectory("Lang"), (std::vector<std::string>{"z.json", "sub", "a.json"}));
    EXPECT_TRUE(fileSystem.ListDirectory("Missing").empty()) << "the lister is not asked";
}

TEST_F(BVFileSystemTest, OnlyAFolderOpens) {
    EXPECT_FALSE(BVFileSystem::Open(mAssets.Path() / "SDK.config"));
    EXPECT_FALSE(BVFileSystem::Open(mAssets.Path() / "Nothing"));
}

TEST(ReadWholeFileTest, ReadsEveryByteOrSaysWhy) {
    cTemporaryFolder folder;
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a".
    const std::string bytes("a\0b\xff", 4);
    std::string read;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(folder.Write("f", bytes), read, error)) << error;
    EXPECT_EQ(read, bytes);
    EXPECT_FALSE(ReadWholeFile(folder.Path() / "missing", read, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace

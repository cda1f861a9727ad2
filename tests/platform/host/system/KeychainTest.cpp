/*
 * Checks one keychain contract against an in-memory double and a keychain that seals its items in
 * files, then tests what the file one adds: modes, owners, file names, sealing, damage and failed
 * writes. The file tests work in a temporary folder and often change bytes, modes or owners
 * directly on disk before asking the keychain again. Several open another keychain over the same
 * folder, to see what the files alone give without anything the first instance may hold. ReadOr
 * turns a read into one text, which tells absent, failed and stored items apart.
 */
#include "platform/host/system/Keychain.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "tests/platform/host/system/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kApplicationGroup = "TEAM123456.zentrik.games.mvk";
// A prefix of the application group's name, so a keychain that matched groups by prefix would mix
// up their items and fail the contract.
constexpr const char* kSharedGroup = "TEAM123456.zentrik";

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    // Rewrites the file in place, so an existing file keeps its mode and owner and a test changes
    // nothing but the bytes. The temporary stream closes at the end of the statement, so the bytes
    // are in the file on return.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

unsigned Mode(const fs::path& path) {
    struct stat status {};
    // lstat does not follow a symbolic link, so a link would show its own mode and not its
    // target's.
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// Lists regular files at any depth and leaves the folders out. The iterator throws when the folder
// does not exist.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

// A value read back, or the status when there is none.
std::string ReadOr(iKeychain& keychain, std::string_view group, std::string_view account) {
    // Preset, so a read that reports success without setting the value comes back as this text and
    // fails the comparison.
    std::string value = "untouched";
    const eKeychainStatus status = keychain.Read(group, account, value);
    if (status == eKeychainStatus::ItemNotFound) return "<not found>";
    if (status == eKeychainStatus::Failed) return "<failed>";
    return value;
}

// What every keychain does, the double and the file keychain alike.
void ExpectKeychainContract(iKeychain& keychain) {
    EXPECT_EQ(keychain.ApplicationGroup(), kApplicationGroup);
    std::string value = "untouched";
    EXPECT_EQ(keychain.Read(kSharedGroup, "user", value), eKeychainStatus::ItemNotFound);
    // A miss leaves the caller's string as it was.
    EXPECT_EQ(value, "untouched");

    // The length is given because the text holds a zero byte, at which a plain C string would end.
    const std::string binary("a\0b\xff", 4);
    // Longer than the 255 bytes that common file systems allow for a name, so the account cannot
    // serve as the file name as it stands.
    const std::string longAccount(1000, 'x');
    // An empty account and an empty value are both valid: the empty value has to read back as an
    // item, not as a miss. Several accounts look like paths and have to stay plain names.
    const std::vector<std::pair<std::string, std::string>> items = {
        {"user", "{\"nxAuthToken\":\"t\"}"}, {"", "empty account"}, {"empty value", ""},
        {"a/b", "slash"},  {"..", "dots"},    {"../../escape", "up"},
        {"/etc/passwd", "absolute"},          {longAccount, "long"},  {"binary", binary},
    };
    // All items are written before the first is read back, so two accounts that shared a place
    // would show up as an overwritten value.
    for (const auto& [account, text] : items) {
        EXPECT_EQ(keychain.Write(kSharedGroup, account, text), eKeychainStatus::Success) << account;
    }
    for (const auto& [account, text] : items) EXPECT_EQ(ReadOr(keychain, kSharedGroup, account), text) << account;

    // Groups keep their items apart.
    EXPECT_EQ(ReadOr(keychain, kApplicationGroup, "user"), "<not found>");
    // The same account name now exists in both groups with different values; the checks to the end
    // of this function follow the two separately.
    EXPECT_EQ(keychain.Write(kApplicationGroup, "user", "mine"), eKeychainStatus::Success);
    EXPECT_EQ(ReadOr(keychain, kApplicationGroup, "user"), "mine");
    EXPECT_EQ(ReadOr(keychain, kSharedGroup, "user"), "{\"nxAuthToken\":\"t\"}");

    EXPECT_EQ(keychain.Write(kSharedGroup, "user", "replaced"), eKeychainStatus::Success);
    EXPECT_EQ(ReadOr(keychain, kSharedGroup, "user"), "replaced");

    EXPECT_EQ(keychain.Delete(kSharedGroup, "user"), eKeychainStatus::Success);
    EXPECT_EQ(ReadOr(keychain, kSharedGroup, "user"), "<not found>");
    // A second delete reports the missing item rather than succeeding quietly, and so does a
    // delete in a group that was never used.
    EXPECT_EQ(keychain.Delete(kSharedGroup, "user"), eKeychainStatus::ItemNotFound);
    EXPECT_EQ(keychain.Delete("no such group", "user"), eKeychainStatus::ItemNotFound);
    EXPECT_EQ(ReadOr(keychain, kApplicationGroup, "user"), "mine");
}

TEST(KeychainTest, TheDoubleKeepsItemsByGroupAndAccount) {
    cMemoryKeychain keychain(kApplicationGroup);
    ExpectKeychainContract(keychain);
    // The contract ends with this item still stored, and the pair of group and account is its key
    // in the double.
    EXPECT_EQ(keychain.Items().at({kApplicationGroup, "user"}), "mine");
}

TEST(KeychainTest, TheDoubleFailsWhereToldAndChangesNothing) {
    cMemoryKeychain keychain(kApplicationGroup);
    ASSERT_EQ(keychain.Write(kSharedGroup, "a", "old"), eKeychainStatus::Success);
    using eOperation = cMemoryKeychain::eOperation;
    // Each operation has its own switch, so all three are set in turn.
    for (const eOperation operation : {eOperation::Read, eOperation::Write, eOperation::Delete}) {
        keychain.SetFailing(operation, true);
    }
    EXPECT_EQ(ReadOr(keychain, kSharedGroup, "a"), "<failed>");
    EXPECT_EQ(keychain.Write(kSharedGroup, "a", "new"), eKeychainStatus::Failed);
    EXPECT_EQ(keychain.Delete(kSharedGroup, "a"), eKeychainStatus::Failed);
    // Only reading works again, which lets the test see that the failed write and the failed
    // delete left the old value alone.
    keychain.SetFailing(eOperation::Read, false);
    EXPECT_EQ(ReadOr(keychain, kSharedGroup, "a"), "old");
    EXPECT_EQ(keychain.Items().size(), 1u);
}

class FileKeychainTest : public testing::Test {
protected:
    // The fixture only names this folder and does not make it; tests that need it beforehand
    // create it themselves.
    fs::path Folder() const { return mFolder.Path() / "data" / "zentrik-keychain"; }

    cTemporaryFolder mFolder;
    // The initialiser calls Folder(), which reads mFolder, so mFolder has to be declared first.
    cFileKeychain mKeychain{Folder(), kApplicationGroup};
};

TEST_F(FileKeychainTest, KeepsItemsByGroupAndAccount) {
    ExpectKeychainContract(mKeychain);
    // Another instance, as in the next launch or another application of the
    // maker, reads what this one wrote.
    cFileKeychain other(Folder(), "TEAM123456.zentrik.games.other");
    EXPECT_EQ(ReadOr(other, kApplicationGroup, "user"), "mine");
    EXPECT_EQ(ReadOr(other, kSharedGroup, "a/b"), "slash");
}

TEST_F(FileKeychainTest, OnlyTheUserCanReachTheFolderTheKeyAndTheItems) {
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", "secret"), eKeychainStatus::Success);
    ASSERT_EQ(mKeychain.Write(kApplicationGroup, "gameticket", "ticket"), eKeychainStatus::Success);
    EXPECT_EQ(Mode(Folder()), 0700u);
    EXPECT_EQ(Mode(Folder() / "key"), 0600u);
    // The file holds nothing but the key's 32 bytes; the damaged key test below relies on another
    // length being noticed.
    EXPECT_EQ(fs::file_size(Folder() / "key"), 32u);
    const fs::path sharedItem = mKeychain.ItemFile(kSharedGroup, "user");
    const fs::path privateItem = mKeychain.ItemFile(kApplicationGroup, "gameticket");
    EXPECT_NE(sharedItem.parent_path(), privateItem.parent_path()) << "a folder per group";
    for (const fs::path& item : {sharedItem, privateItem}) {
        // Items lie exactly two levels down: the keychain folder, the group's folder, then the
        // item.
        EXPECT_EQ(item.parent_path().parent_path(), Folder());
        EXPECT_EQ(Mode(item.parent_path()), 0700u);
        EXPECT_EQ(Mode(item), 0600u);
    }
    // The key, two folders and their items; no temporary file is left.
    EXPECT_EQ(FilesUnder(Folder()).size(), 3u);
}

TEST_F(FileKeychainTest, AnExistingFolderIsNarrowedToItsOwner) {
    fs::create_directories(Folder());
    // Mode 0755 lets others read and enter but not write. Such a folder is narrowed and used,
    // while one that others may write to is refused in the tests below.
    fs::permissions(Folder(), fs::perms(0755));
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", "secret"), eKeychainStatus::Success);
    EXPECT_EQ(Mode(Folder()), 0700u);
}

// A keychain over the folder as it now is: reads and writes fail, the
// refusal names the path, and the key is left as it was.
void ExpectRefused(const fs::path& folder, const fs::path& named, const std::string& key) {
    // A new instance each time, so the answer cannot come from a key that another instance loaded
    // before the folder changed.
    cFileKeychain keychain(folder, kApplicationGroup);
    // One capture spans the read and the write, so the refusal may be reported by either.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReadOr(keychain, kSharedGroup, "user"), "<failed>");
    EXPECT_EQ(keychain.Write(kSharedGroup, "user", "planted"), eKeychainStatus::Failed);
    const std::string said = testing::internal::GetCapturedStderr();
    // The words after the path tell the two cases apart: a message about the key has /key before
    // them, so it does not match when the folder is the one expected.
    EXPECT_NE(said.find(named.string() + " is not used"), std::string::npos) << said;
    // A refused key is not replaced by a new one, unlike a damaged key.
    EXPECT_EQ(ReadBytes(folder / "key"), key);
}

TEST_F(FileKeychainTest, AFolderOrKeyOthersMayReachIsRefusedByItsPath) {
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", "secret"), eKeychainStatus::Success);
    const std::string key = ReadBytes(Folder() / "key");
    // One pair of modes, with a single fault in each: either the key or the folder is too open,
    // and the other keeps its proper mode.
    struct sCase {
        const char* what;
        unsigned folderMode;
        unsigned keyMode;
        bool namesKey;  // else the folder
    };
    const sCase cases[] = {
        {"a key others may read", 0700, 0604, true},
        {"a key its group may read", 0700, 0640, true},
        {"a key others may write", 0700, 0602, true},
        {"a folder others may write", 0703, 0600, false},
        {"a folder its group may write", 0770, 0600, false},
        {"a folder anyone may write", 0777, 0600, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        // chmod sets the mode exactly, whatever the umask. Both modes are set in every round, so
        // no case inherits the fault of the one before.
        ASSERT_EQ(chmod((Folder() / "key").c_str(), c.keyMode), 0);
        ASSERT_EQ(chmod(Folder().c_str(), c.folderMode), 0);
        ExpectRefused(Folder(), c.namesKey ? Folder() / "key" : Folder(), key);
        // The folder is not narrowed here as a 0755 one is: others could already have changed what
        // it holds.
        EXPECT_EQ(Mode(Folder()), c.folderMode) << "a refused folder is left as it is";
        EXPECT_EQ(Mode(Folder() / "key"), c.keyMode);
    }
    // Closed again, the same folder serves as before.
    ASSERT_EQ(chmod(Folder().c_str(), 0700), 0);
    ASSERT_EQ(chmod((Folder() / "key").c_str(), 0600), 0);
    cFileKeychain reopened(Folder(), kApplicationGroup);
    EXPECT_EQ(ReadOr(reopened, kSharedGroup, "user"), "secret");
}

TEST_F(FileKeychainTest, AnOpenFolderGetsNoKey) {
    fs::create_directories(Folder());
    // The folder is opened before the first write, so there is no key yet and the keychain has to
    // decide whether to make one.
    ASSERT_EQ(chmod(Folder().c_str(), 0777), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(mKeychain.Write(kSharedGroup, "user", "secret"), eKeychainStatus::Failed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(Folder().string() + " is not used"), std::string::npos);
    // Neither a key nor an item may be made in a folder that others can write to.
    EXPECT_FALSE(fs::exists(Folder() / "key"));
    EXPECT_TRUE(FilesUnder(Folder()).empty());
}

TEST_F(FileKeychainTest, AFolderOrKeyOfAnotherUserIsRefusedByItsPath) {
    // Past this line the test runs as user 0, who can open the files whatever their owner. The
    // refusals below therefore come from a check of the owner, not from a failed open.
    if (geteuid() != 0) GTEST_SKIP() << "only a privileged user can give a file to another user";
    constexpr uid_t kOtherUser = 12345;
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", "secret"), eKeychainStatus::Success);
    const std::string key = ReadBytes(Folder() / "key");

    // A group id of -1 leaves the group as it is, so the owner is all that changes.
    ASSERT_EQ(chown((Folder() / "key").c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
    ExpectRefused(Folder(), Folder() / "key", key);
    // Given back before the folder's turn, so that each check has one fault to find.
    ASSERT_EQ(chown((Folder() / "key").c_str(), geteuid(), static_cast<gid_t>(-1)), 0);

    ASSERT_EQ(chown(Folder().c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
    ExpectRefused(Folder(), Folder(), key);
    EXPECT_EQ(Mode(Folder()), 0700u);

    // A group folder of another user takes no item either.
    ASSERT_EQ(chown(Folder().c_str(), geteuid(), static_cast<gid_t>(-1)), 0);
    // ItemFile works out the path without the item or its folder being there, so the test can make
    // the group folder before the keychain does.
    const fs::path groupFolder = mKeychain.ItemFile(kApplicationGroup, "user").parent_path();
    fs::create_directories(groupFolder);
    ASSERT_EQ(chown(groupFolder.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
    cFileKeychain reopened(Folder(), kApplicationGroup);
    testing::internal::CaptureStderr();
    EXPECT_EQ(reopened.Write(kApplicationGroup, "user", "v"), eKeychainStatus::Failed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(groupFolder.string() + " is not used"), std::string::npos);
    EXPECT_FALSE(fs::exists(reopened.ItemFile(kApplicationGroup, "user")));
    // The refusal is limited to the one group: the shared group's folder still has the right owner
    // and its item still reads.
    EXPECT_EQ(ReadOr(reopened, kSharedGroup, "user"), "secret");
}

TEST_F(FileKeychainTest, AccountTextsStayInsideTheirGroupsFolder) {
    // Path steps, an absolute path, an empty text, a line break and a text too long for a file
    // name.
    const std::vector<std::string> accounts = {"..", ".", "../../escape", "/etc/passwd", "a/b/c", "", "x\ny",
                                               std::string(4096, '.')};
    for (const std::string& account : accounts) {
        ASSERT_EQ(mKeychain.Write(kSharedGroup, account, "v"), eKeychainStatus::Success) << account;
        EXPECT_EQ(mKeychain.ItemFile(kSharedGroup, account).parent_path(),
                  mKeychain.ItemFile(kSharedGroup, "user").parent_path());
    }
    // Only the key and the data folder's own item files exist anywhere under
    // the test's folder.
    std::set<fs::path> files;
    // The search starts above the keychain folder, so a file that climbed out of it but stayed
    // within the test's folder is counted too.
    for (const fs::path& file : FilesUnder(mFolder.Path())) files.insert(file);
    // Eight accounts and the key make nine files. Two accounts sharing one file would give fewer,
    // and a stray file more.
    EXPECT_EQ(files.size(), accounts.size() + 1);
    EXPECT_TRUE(files.contains(Folder() / "key"));
    for (const std::string& account : accounts) EXPECT_TRUE(files.contains(mKeychain.ItemFile(kSharedGroup, account)));
}

TEST_F(FileKeychainTest, ValuesAreNeverStoredInClear) {
    const std::string secret = "nx-auth-token-5f2a9c";
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", secret), eKeychainStatus::Success);
    // The second value holds the secret twice, so the search below also covers an item that was
    // overwritten.
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", secret + secret), eKeychainStatus::Success);
    for (const fs::path& file : FilesUnder(Folder())) {
        // Looks for the end of the secret alone, so a value left partly in clear is found as well.
        EXPECT_EQ(ReadBytes(file).find("5f2a9c"), std::string::npos) << file;
    }
    // The same value sealed twice gives different bytes.
    const std::string first = ReadBytes(mKeychain.ItemFile(kSharedGroup, "user"));
    // Writes the value already stored, so a difference in the bytes comes from the sealing alone.
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", secret + secret), eKeychainStatus::Success);
    EXPECT_NE(ReadBytes(mKeychain.ItemFile(kSharedGroup, "user")), first);
}

TEST_F(FileKeychainTest, DamagedEditedOrMovedItemsReadAsAbsent) {
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", "the user"), eKeychainStatus::Success);
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "other", "another"), eKeychainStatus::Success);
    const fs::path item = mKeychain.ItemFile(kSharedGroup, "user");
    // Kept to be put under another group's name and restored at the end.
    const std::string sealed = ReadBytes(item);

    struct sCase {
        const char* what;
        std::string bytes;
    };
    std::string flipped = sealed;
    // One bit of the last byte is enough, so the check on an item has to reach its very end.
    flipped.back() = static_cast<char>(flipped.back() ^ 1);
    std::string editedNonce = sealed;
    editedNonce[6] = static_cast<char>(editedNonce[6] ^ 0x80);
    // The last case is a whole item sealed by the same keychain. It reads as absent because an
    // item is bound to its account and not just to the key.
    const sCase cases[] = {
        {"a flipped bit", flipped},
        {"an edited nonce", editedNonce},
        {"cut short", sealed.substr(0, sealed.size() - 1)},
        {"only the header", sealed.substr(0, 10)},
        {"empty", ""},
        {"plain text", "the user"},
        {"another account's item", ReadBytes(mKeychain.ItemFile(kSharedGroup, "other"))},
    };
    for (const sCase& c : cases) {
        // The same instance is used throughout, so each read has to go to the file again and not
        // to a remembered value.
        WriteBytes(item, c.bytes);
        EXPECT_EQ(ReadOr(mKeychain, kSharedGroup, "user"), "<not found>") << c.what;
    }
    // The right bytes under another group's name read as absent too.
    ASSERT_EQ(mKeychain.Write(kApplicationGroup, "user", "placeholder"), eKeychainStatus::Success);
    // The write above made the group's folder and file, so there is a real item to overwrite here.
    WriteBytes(mKeychain.ItemFile(kApplicationGroup, "user"), sealed);
    EXPECT_EQ(ReadOr(mKeychain, kApplicationGroup, "user"), "<not found>");
    // With the first bytes back the item reads again, which shows that the misses came from the
    // bytes and not from a lasting state of the keychain.
    WriteBytes(item, sealed);
    EXPECT_EQ(ReadOr(mKeychain, kSharedGroup, "user"), "the user");
}

TEST_F(FileKeychainTest, ItemsCopiedWithoutTheKeyReadAsAbsent) {
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", "the user"), eKeychainStatus::Success);
    // The item files alone, put in another keychain folder with a key of its own.
    const fs::path elsewhere = mFolder.Path() / "elsewhere";
    cFileKeychain thief(elsewhere, kApplicationGroup);
    // The write gives this keychain its own key before the foreign item arrives.
    ASSERT_EQ(thief.Write(kApplicationGroup, "own", "x"), eKeychainStatus::Success);
    const fs::path item = mKeychain.ItemFile(kSharedGroup, "user");
    // The group folder's name is reused because it follows from the group and not from the
    // keychain's location or key. Were it otherwise, the copy below would find no folder and
    // throw.
    fs::create_directories(elsewhere / item.parent_path().filename());
    fs::copy_file(item, thief.ItemFile(kSharedGroup, "user"));
    EXPECT_EQ(ReadOr(thief, kSharedGroup, "user"), "<not found>");

    // Without any key the items read as absent as well.
    fs::remove(Folder() / "key");
    // A new instance, because the earlier one may still hold the key that was just removed.
    cFileKeychain keyless(Folder(), kApplicationGroup);
    EXPECT_EQ(ReadOr(keyless, kSharedGroup, "user"), "<not found>");
    EXPECT_FALSE(fs::exists(Folder() / "key")) << "a read makes no key";
}

TEST_F(FileKeychainTest, ADamagedKeyIsKeptAsideAndReplaced) {
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", "the user"), eKeychainStatus::Success);
    // Five bytes where the key should have 32.
    WriteBytes(Folder() / "key", "short");
    cFileKeychain reopened(Folder(), kApplicationGroup);
    // The read reports a miss and the repair is left to the next write, so the capture starts only
    // after it.
    EXPECT_EQ(ReadOr(reopened, kSharedGroup, "user"), "<not found>");
    testing::internal::CaptureStderr();
    EXPECT_EQ(reopened.Write(kSharedGroup, "next", "value"), eKeychainStatus::Success);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("key.unreadable"), std::string::npos);
    EXPECT_EQ(ReadBytes(Folder() / "key.unreadable"), "short");
    EXPECT_EQ(fs::file_size(Folder() / "key"), 32u);
    EXPECT_EQ(ReadOr(reopened, kSharedGroup, "next"), "value");
    // Items sealed with the lost key stay absent after the replacement; the new key serves what is
    // written from now on.
    EXPECT_EQ(ReadOr(reopened, kSharedGroup, "user"), "<not found>");
}

// Limits the size of any file the process writes while alive; a write past
// it fails part-way, as on a full disk.
class cFileSizeLimit {
public:
    explicit cFileSizeLimit(rlim_t bytes) {
        // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored the write call fails instead, so this has to come before the limit is lowered.
        mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &mPrevious);
        rlimit limit = mPrevious;
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, but could not raise a lowered hard limit.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~cFileSizeLimit() {
        // Undone in the reverse order, so the signal stays ignored until the limit is lifted.
        setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mPreviousHandler);
    }
    // A copy would put the limit and the handler back a second time, when the first one ends.
    cFileSizeLimit(const cFileSizeLimit&) = delete;
    cFileSizeLimit& operator=(const cFileSizeLimit&) = delete;

private:
    rlimit mPrevious{};
    void (*mPreviousHandler)(int) = SIG_DFL;
};

TEST_F(FileKeychainTest, AWriteThatFailsPartWayLeavesThePreviousItem) {
    ASSERT_EQ(mKeychain.Write(kSharedGroup, "user", "old user"), eKeychainStatus::Success);
    const std::string longer(5000, 'n');
    {
        // The new value has 5000 bytes and a file may grow to 1024, so the write breaks off
        // part-way. The braces end the limit before the checks that follow.
        cFileSizeLimit limit(1024);
        EXPECT_EQ(mKeychain.Write(kSharedGroup, "user", longer), eKeychainStatus::Failed);
    }
    EXPECT_EQ(ReadOr(mKeychain, kSharedGroup, "user"), "old user");
    // The key and the old item make two. Both were written before the limit was set.
    EXPECT_EQ(FilesUnder(Folder()).size(), 2u) << "the part-written file is gone";
    EXPECT_EQ(mKeychain.Write(kSharedGroup, "user", longer), eKeychainStatus::Success);
    EXPECT_EQ(ReadOr(mKeychain, kSharedGroup, "user"), longer);
}

TEST_F(FileKeychainTest, AFolderThatCannotBeMadeFailsEveryWrite) {
    // A plain file where the data folder belongs stops even a privileged user.
    const fs::path blocked = mFolder.Write("blocked", "not a folder");
    cFileKeychain keychain(blocked / "zentrik-keychain", kApplicationGroup);
    EXPECT_EQ(keychain.Write(kSharedGroup, "user", "v"), eKeychainStatus::Failed);
    // A miss and a failure are both accepted here; the read just must not return the value whose
    // write failed.
    EXPECT_NE(ReadOr(keychain, kSharedGroup, "user"), "v");
    // With no folder there can be no item, so a delete reports a miss and not a failure.
    EXPECT_EQ(keychain.Delete(kSharedGroup, "user"), eKeychainStatus::ItemNotFound);
}

TEST(KeychainTest, TheDefaultFolderFollowsTheDataHome) {
    EXPECT_EQ(DefaultKeychainFolder("/data", "/home/u"), "/data/zentrik-keychain");
    // A data home that is null, empty or relative is passed over in favour of the home folder. The
    // cast gives the list one element type, as a bare nullptr beside string literals would not
    // compile.
    for (const char* dataHome : {static_cast<const char*>(nullptr), "", "relative"}) {
        EXPECT_EQ(DefaultKeychainFolder(dataHome, "/home/u"), "/home/u/.local/share/zentrik-keychain");
    }
}

}  // namespace

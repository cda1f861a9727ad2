#pragma once
// The keychain: small secret values ("items"), each named by an account text
// within an access group. Every application has a group of its own,
// "<team id>.<bundle id>"; applications of one maker may also share a group
// that all of them name. An item's value is a byte string, replaced whole.
//
// cFileKeychain keeps the items of the user's applications on disk under the
// user's data folder; cMemoryKeychain is the test double, which a test can
// make fail.
//
// What the file keychain protects, and what it does not. Each group is a
// folder that only the user may enter (0700) and each item a file that only
// the user may read (0600), so other users of the machine see neither values
// nor names. Every value is also sealed (XChaCha20-Poly1305, bound to its
// group and account) under a random key kept in a file of its own beside the
// group folders: a copy of item files taken without that key is noise, and an
// item that was damaged, edited or moved to another name reads as absent
// rather than as a wrong value. The sealing does not keep the values from
// anything that runs as the same user: such a program can read the key and
// every item. There is no unlock step and no tie to a device, and no
// application is kept out of another's group.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

enum class eKeychainStatus : uint8_t {
    Success,
    ItemNotFound,
    Failed,  // the store could not be read or written
};

class iKeychain {
public:
    virtual ~iKeychain() = default;

    // This application's own group, "<team id>.<bundle id>".
    virtual const std::string& ApplicationGroup() const = 0;

    // Every operation may be called from any thread.
    // The item's value; value is left unchanged unless Success.
    virtual eKeychainStatus Read(std::string_view group, std::string_view account, std::string& value) = 0;
    // Adds the item, or replaces the stored one in one step: after a failure
    // the previous value, or no item, is still there.
    virtual eKeychainStatus Write(std::string_view group, std::string_view account, std::string_view value) = 0;
    virtual eKeychainStatus Delete(std::string_view group, std::string_view account) = 0;
    // Where the items are kept, for a message to the user; empty when there
    // is no place a user could look at.
    virtual std::string Location() const { return {}; }
};

class cMemoryKeychain final : public iKeychain {
public:
    enum class eOperation : uint8_t {
        Read,
        Write,
        Delete,
    };
    using tItems = std::map<std::pair<std::string, std::string>, std::string>;

    explicit cMemoryKeychain(std::string applicationGroup) : mApplicationGroup(std::move(applicationGroup)) {}

    const std::string& ApplicationGroup() const override { return mApplicationGroup; }
    eKeychainStatus Read(std::string_view group, std::string_view account, std::string& value) override;
    eKeychainStatus Write(std::string_view group, std::string_view account, std::string_view value) override;
    eKeychainStatus Delete(std::string_view group, std::string_view account) override;

    // While set, the operation reports Failed and changes nothing.
    void SetFailing(eOperation operation, bool failing);
    // Every item by (group, account).
    tItems Items() const;

private:
    std::string mApplicationGroup;
    mutable std::mutex mMutex;
    tItems mItems;
    std::array<bool, 3> mFailing{};
};

class cFileKeychain final : public iKeychain {
public:
    // Keeps its groups and its key in the folder, which it makes on the first
    // write.
    cFileKeychain(std::filesystem::path folder, std::string applicationGroup);
    ~cFileKeychain() override;
    cFileKeychain(const cFileKeychain&) = delete;
    cFileKeychain& operator=(const cFileKeychain&) = delete;

    const std::string& ApplicationGroup() const override { return mApplicationGroup; }
    eKeychainStatus Read(std::string_view group, std::string_view account, std::string& value) override;
    eKeychainStatus Write(std::string_view group, std::string_view account, std::string_view value) override;
    eKeychainStatus Delete(std::string_view group, std::string_view account) override;
    std::string Location() const override { return mFolder.string(); }

    const std::filesystem::path& Folder() const { return mFolder; }
    // Where the item lies: a name made from the group, and one from the
    // account, that no text can steer out of the folder.
    std::filesystem::path ItemFile(std::string_view group, std::string_view account) const;

private:
    using tKey = std::array<unsigned char, 32>;

    enum class eKeyLoad : uint8_t {
        Loaded,
        Missing,
        Failed,
        Refused,  // the folder or the key file may be another user's
    };

    // The sealing key, read from its file, or made there when create is set
    // and the file is missing; null without one. A key file of the wrong
    // size is moved aside to "key.unreadable" and a new key made in its
    // place. A folder or key file that another user owns or may change is
    // refused, once and for the keychain's life, and refused is set.
    const tKey* Key(bool create, bool& refused);
    eKeyLoad LoadKey(bool create);

    std::filesystem::path mFolder;
    std::string mApplicationGroup;
    std::mutex mKeyMutex;
    std::optional<tKey> mKey;
    bool mRefused = false;
    bool mSodiumReady = false;
};

// "<XDG_DATA_HOME>/zentrik-keychain", or under "<HOME>/.local/share" when
// XDG_DATA_HOME is unset, empty or relative. Either may be null. The folder
// belongs to the user, not to one application: the maker's applications
// share groups in it.
std::filesystem::path DefaultKeychainFolder(const char* xdgDataHome, const char* home);

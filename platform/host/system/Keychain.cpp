#include "platform/host/system/Keychain.h"

#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/host/system/OwnerOnlyFile.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kItemMagic = "ZKI1";
constexpr const char* kKeyFileName = "key";
constexpr size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* Bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// A file name for any text: the hex digest of the text, so neither "/" nor
// ".." nor a length past the file system's limit reaches the path.
std::string NameOf(std::string_view text) {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, Bytes(text), text.size(), nullptr, 0);
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

// Binds a sealed value to its place: the format, then the group's length, the
// group and the account, so no two places give the same bytes.
std::string AssociatedData(std::string_view group, std::string_view account) {
    std::string data(kItemMagic);
    const uint64_t length = group.size();
    for (int i = 0; i < 8; ++i) data += static_cast<char>((length >> (8 * i)) & 0xFF);
    data += group;
    data += account;
    return data;
}

// The magic, a fresh random nonce and the sealed value with its tag.
std::string Seal(const unsigned char* key, std::string_view group, std::string_view account,
                 std::string_view value) {
    const std::string associated = AssociatedData(group, account);
    std::string sealed(kItemMagic.size() + kNonceSize + value.size() + kTagSize, '\0');
    kItemMagic.copy(sealed.data(), kItemMagic.size());
    unsigned char* nonce = Bytes(sealed) + kItemMagic.size();
    randombytes_buf(nonce, kNonceSize);
    unsigned long long sealedSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceSize, &sealedSize, Bytes(value), value.size(),
                                               Bytes(associated), associated.size(), nullptr, nonce, key);
    return sealed;
}

// The value, or none when the bytes were not sealed by this key for this
// place.
std::optional<std::string> Open(const unsigned char* key, std::string_view group, std::string_view account,
                                std::string_view sealed) {
    if (sealed.size() < kItemMagic.size() + kNonceSize + kTagSize || !sealed.starts_with(kItemMagic)) {
        return std::nullopt;
    }
    const std::string associated = AssociatedData(group, account);
    const unsigned char* nonce = Bytes(sealed) + kItemMagic.size();
    const size_t cipherSize = sealed.size() - kItemMagic.size() - kNonceSize;
    std::string value(cipherSize - kTagSize, '\0');
    unsigned long long valueSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(Bytes(value), &valueSize, nullptr, nonce + kNonceSize,
                                                   cipherSize, Bytes(associated), associated.size(), nonce,
                                                   key) != 0) {
        sodium_memzero(value.data(), value.size());
        return std::nullopt;
    }
    return value;
}

void ReportUnusedFolder(const fs::path& folder, const std::string& reason) {
    std::fprintf(stderr, "ZentrikMobile: the keychain folder %s is not used: %s\n", folder.c_str(), reason.c_str());
}

}  // namespace

eKeychainStatus cMemoryKeychain::Read(std::string_view group, std::string_view account, std::string& value) {
    std::lock_guard lock(mMutex);
    if (mFailing[static_cast<size_t>(eOperation::Read)]) return eKeychainStatus::Failed;
    const auto found = mItems.find(std::pair(std::string(group), std::string(account)));
    if (found == mItems.end()) return eKeychainStatus::ItemNotFound;
    value = found->second;
    return eKeychainStatus::Success;
}

eKeychainStatus cMemoryKeychain::Write(std::string_view group, std::string_view account, std::string_view value) {
    std::lock_guard lock(mMutex);
    if (mFailing[static_cast<size_t>(eOperation::Write)]) return eKeychainStatus::Failed;
    mItems.insert_or_assign(std::pair(std::string(group), std::string(account)), std::string(value));
    return eKeychainStatus::Success;
}

eKeychainStatus cMemoryKeychain::Delete(std::string_view group, std::string_view account) {
    std::lock_guard lock(mMutex);
    if (mFailing[static_cast<size_t>(eOperation::Delete)]) return eKeychainStatus::Failed;
    const auto found = mItems.find(std::pair(std::string(group), std::string(account)));
    if (found == mItems.end()) return eKeychainStatus::ItemNotFound;
    mItems.erase(found);
    return eKeychainStatus::Success;
}

void cMemoryKeychain::SetFailing(eOperation operation, bool failing) {
    std::lock_guard lock(mMutex);
    mFailing[static_cast<size_t>(operation)] = failing;
}

cMemoryKeychain::tItems cMemoryKeychain::Items() const {
    std::lock_guard lock(mMutex);
    return mItems;
}

cFileKeychain::cFileKeychain(fs::path folder, std::string applicationGroup)
    : mFolder(std::move(folder)), mApplicationGroup(std::move(applicationGroup)), mSodiumReady(sodium_init() >= 0) {}

cFileKeychain::~cFileKeychain() {
    if (mKey) sodium_memzero(mKey->data(), mKey->size());
}

fs::path cFileKeychain::ItemFile(std::string_view group, std::string_view account) const {
    return mFolder / NameOf(group) / NameOf(account);
}

cFileKeychain::eKeyLoad cFileKeychain::LoadKey(bool create) {
    // The folder is judged before anything in it is read. Once it is the
    // user's and closed to others, nobody else can replace the names in it.
    std::string reason;
    const eOwnFolder folder = CheckOwnFolder(mFolder, reason);
    if (folder == eOwnFolder::Refused) {
        ReportUnusedFolder(mFolder, reason);
        return eKeyLoad::Refused;
    }
    if (folder == eOwnFolder::Missing && !create) return eKeyLoad::Missing;
    const fs::path keyFile = mFolder / kKeyFileName;
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string bytes;
        const eOwnFileRead read = ReadOwnFile(keyFile, bytes);
        if (read == eOwnFileRead::Read && bytes.size() == std::tuple_size_v<tKey>) {
            tKey key;
            std::copy(bytes.begin(), bytes.end(), key.begin());
            sodium_memzero(bytes.data(), bytes.size());
            mKey = key;
            sodium_memzero(key.data(), key.size());
            return eKeyLoad::Loaded;
        }
        sodium_memzero(bytes.data(), bytes.size());
        if (read == eOwnFileRead::NotOwnerOnly) {
            // Whoever else can read it knows every value; whoever else can
            // write it chose them. It stays as it is for the user to look at.
            std::fprintf(stderr,
                         "ZentrikMobile: the keychain key %s is not used: it is another user's or other users "
                         "may reach it\n",
                         keyFile.c_str());
            return eKeyLoad::Refused;
        }
        if (read == eOwnFileRead::Failed) return eKeyLoad::Failed;
        if (!create) return eKeyLoad::Missing;
        if (!EnsureOwnerOnlyFolder(mFolder, reason)) {
            ReportUnusedFolder(mFolder, reason);
            return eKeyLoad::Failed;
        }
        if (read == eOwnFileRead::Read) {
            // Items sealed by the lost key read as absent from now on; the
            // damaged file stays for whoever wants to look at it.
            const fs::path aside = keyFile.string() + ".unreadable";
            if (std::rename(keyFile.c_str(), aside.c_str()) != 0) return eKeyLoad::Failed;
            std::fprintf(stderr, "ZentrikMobile: the keychain key %s could not be read; kept as %s\n",
                         keyFile.c_str(), aside.c_str());
        }
        tKey fresh;
        randombytes_buf(fresh.data(), fresh.size());
        // Another process may make the key at the same moment; whichever
        // file appears first is the key, and it is read back either way.
        const eOwnFileCreate made = CreateOwnerOnlyFile(
            keyFile, std::string_view(reinterpret_cast<const char*>(fresh.data()), fresh.size()));
        sodium_memzero(fresh.data(), fresh.size());
        if (made == eOwnFileCreate::Failed) return eKeyLoad::Failed;
    }
    return eKeyLoad::Failed;
}

const cFileKeychain::tKey* cFileKeychain::Key(bool create, bool& refused) {
    std::lock_guard lock(mKeyMutex);
    if (!mKey && !mRefused) mRefused = LoadKey(create) == eKeyLoad::Refused;
    refused = mRefused;
    // Once loaded the key never changes, so it may be used outside the lock.
    return mKey ? &*mKey : nullptr;
}

eKeychainStatus cFileKeychain::Read(std::string_view group, std::string_view account, std::string& value) {
    if (!mSodiumReady) return eKeychainStatus::Failed;
    bool refused = false;
    const tKey* key = Key(false, refused);
    if (refused) return eKeychainStatus::Failed;
    std::string sealed;
    const eOwnFileRead read = ReadOwnFile(ItemFile(group, account), sealed);
    if (read == eOwnFileRead::Missing) return eKeychainStatus::ItemNotFound;
    if (read != eOwnFileRead::Read) return eKeychainStatus::Failed;
    // Without the key nothing stored can be opened.
    if (key == nullptr) return eKeychainStatus::ItemNotFound;
    std::optional<std::string> opened = Open(key->data(), group, account, sealed);
    if (!opened) return eKeychainStatus::ItemNotFound;
    value = std::move(*opened);
    return eKeychainStatus::Success;
}

eKeychainStatus cFileKeychain::Write(std::string_view group, std::string_view account, std::string_view value) {
    if (!mSodiumReady) return eKeychainStatus::Failed;
    bool refused = false;
    const tKey* key = Key(true, refused);
    if (key == nullptr) return eKeychainStatus::Failed;
    const fs::path file = ItemFile(group, account);
    for (const fs::path& folder : {mFolder, file.parent_path()}) {
        std::string reason;
        if (!EnsureOwnerOnlyFolder(folder, reason)) {
            ReportUnusedFolder(folder, reason);
            return eKeychainStatus::Failed;
        }
    }
    const std::string sealed = Seal(key->data(), group, account, value);
    return ReplaceOwnerOnlyFile(file, sealed) ? eKeychainStatus::Success : eKeychainStatus::Failed;
}

eKeychainStatus cFileKeychain::Delete(std::string_view group, std::string_view account) {
    if (!mSodiumReady) return eKeychainStatus::Failed;
    if (unlink(ItemFile(group, account).c_str()) == 0) return eKeychainStatus::Success;
    return errno == ENOENT || errno == ENOTDIR ? eKeychainStatus::ItemNotFound : eKeychainStatus::Failed;
}

fs::path DefaultKeychainFolder(const char* xdgDataHome, const char* home) {
    fs::path dataHome;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        dataHome = xdgDataHome;
    } else {
        // A relative XDG_DATA_HOME is invalid and must be ignored.
        dataHome = fs::path(home != nullptr ? home : "") / ".local/share";
    }
    return dataHome / "zentrik-keychain";
}

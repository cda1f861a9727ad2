#include "services/gameservices/BVLogFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/system/OwnerOnlyFile.h"
#include "platform/host/system/Uuid.h"
#include "services/facade/ZentrikHost.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<char, BVLogFiles::kHeaderBytes> kHeader = {0, 0, 0, BVLogFiles::kFormatVersion};

uint32_t ReadBigEndian32(std::string_view bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

uint64_t ReadBigEndian64(std::string_view bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < 8; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

void WriteBigEndian(char* out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

bool WriteAllAt(int file, const char* bytes, size_t length, uint64_t offset) {
    while (length > 0) {
        const ssize_t written = pwrite(file, bytes, length, static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        length -= static_cast<size_t>(written);
        offset += static_cast<uint64_t>(written);
    }
    return true;
}

bool WriteZerosAt(int file, uint64_t length, uint64_t offset) {
    static constexpr std::array<char, 4096> kZeros{};
    while (length > 0) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(length, kZeros.size()));
        if (!WriteAllAt(file, kZeros.data(), piece, offset)) return false;
        length -= piece;
        offset += piece;
    }
    return true;
}

// Reads a file front to back through one buffer: a walk costs a system call
// per block rather than three per record.
class cForwardReader {
public:
    explicit cForwardReader(int file) : mFile(file) {}

    // Up to length bytes at the offset, fewer at the end of the file; valid
    // until the next call.
    std::string_view Read(uint64_t offset, size_t length) {
        if (offset < mStart || offset + length > mStart + mFilled) Fill(offset, std::max(length, kBlockBytes));
        const size_t from = static_cast<size_t>(offset - mStart);
        return std::string_view(mBuffer.data() + from, std::min(length, mFilled - from));
    }

private:
    static constexpr size_t kBlockBytes = size_t{64} << 10;

    void Fill(uint64_t offset, size_t length) {
        mBuffer.resize(length);
        mStart = offset;
        mFilled = 0;
        while (mFilled < length) {
            const ssize_t got =
                pread(mFile, mBuffer.data() + mFilled, length - mFilled, static_cast<off_t>(offset + mFilled));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // the end, or a read error: the walk sees a short file
            mFilled += static_cast<size_t>(got);
        }
    }

    int mFile;
    std::vector<char> mBuffer;
    uint64_t mStart = 0;
    size_t mFilled = 0;
};

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

fs::path BVLogFiles::DefaultFolder(const char* xdgDataHome, const char* home) {
    fs::path dataHome;
    if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
        dataHome = xdgDataHome;
    } else {
        // A relative XDG_DATA_HOME is invalid and must be ignored.
        dataHome = fs::path(home != nullptr ? home : "") / ".local/share";
    }
    return dataHome / kFolderName;
}

BVLogFiles::BVLogFiles(fs::path dir) : mDir(std::move(dir)) {}

BVLogFiles::~BVLogFiles() = default;

std::unique_ptr<BVLogFiles> BVLogFiles::create(const std::optional<fs::path>& directory) {
    fs::path dir;
    if (directory) {
        dir = *directory;
    } else {
        dir = DefaultFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        // A folder that cannot be made lists nothing; appends then fail with
        // their error line.
        EnsureOwnerOnlyFolder(dir);
    }
    std::unique_ptr<BVLogFiles> files(new BVLogFiles(dir));

    std::vector<fs::path> entries;
    std::error_code failure;
    for (fs::directory_iterator it(dir, failure), end; !failure && it != end; it.increment(failure)) {
        entries.push_back(it->path());
    }
    if (failure) entries.clear();
    // Names are UUIDs, so their order says nothing; sorted, the order at
    // least repeats from launch to launch.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        std::unique_ptr<logfile> file = logfile::open(entry);
        // This entry and those after it are left alone for this process.
        if (!file) break;
        size_t deleted = 0;
        file->Walk(nullptr, deleted);
        files->mLogs.push_back(std::move(file));
    }
    return files;
}

uint64_t BVLogFiles::append(std::string_view data) {
    const double milliseconds = ZentrikHost::WallClock().UnixSeconds() * 1000.0;
    // A clock before 1970 counts as 1970; ids then come from lastID.
    const uint64_t now = milliseconds >= 1.0 ? static_cast<uint64_t>(std::min(milliseconds, 1.8e19)) : 0;
    uint64_t id = 0;
    mQueue.Sync([&] {
        // A longer record would be damage to every walk, and hide the records
        // behind it.
        if (data.size() > kMaxDataLength) {
            mLog.Error("Record of " + std::to_string(data.size()) + " bytes is longer than " +
                       std::to_string(kMaxDataLength) + " - not stored");
            return;
        }
        logfile* target = nullptr;
        for (auto file = mLogs.rbegin(); file != mLogs.rend(); ++file) {
            if ((*file)->size() < kFileSizeLimit && (*file)->acceptsRecords()) {
                target = file->get();
                break;
            }
        }
        if (target == nullptr) {
            std::unique_ptr<logfile> made = logfile::open(mDir / MakeRandomUuid());
            if (!made) {
                mLog.Error("Unable to make a record file - record not stored");
                return;
            }
            target = made.get();
            mLogs.push_back(std::move(made));
        }
        mLastID = std::max(now, mLastID + 1);
        if (target->write(mLastID, data)) id = mLastID;
    });
    return id;
}

size_t BVLogFiles::forEach(const Visitor& visitor) {
    size_t live = 0;
    mQueue.Sync([&] {
        std::vector<std::unique_ptr<logfile>> kept;
        kept.reserve(mLogs.size());
        for (std::unique_ptr<logfile>& file : mLogs) {
            const size_t fileLive = file->process(visitor);
            if (fileLive > 0) {
                live += fileLive;
                kept.push_back(std::move(file));
            } else if (!file->remove()) {
                Log("Events").Info("EventLog.remove error");
            }
        }
        mLogs = std::move(kept);
    });
    return live;
}

BVLogFiles::logfile::logfile(fs::path url, int file, uint64_t size) : mUrl(std::move(url)), mFile(file), mSize(size) {}

BVLogFiles::logfile::~logfile() {
    if (mFile >= 0) close(mFile);
}

std::unique_ptr<BVLogFiles::logfile> BVLogFiles::logfile::open(const fs::path& url) {
    struct stat status {};
    if (lstat(url.c_str(), &status) != 0 && errno == ENOENT &&
        CreateOwnerOnlyFile(url, std::string_view(kHeader.data(), kHeader.size())) == eOwnFileCreate::Failed) {
        return nullptr;
    }
    // No link is followed, and only a plain file is one of ours.
    const int file = ::open(url.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (file < 0) return nullptr;
    if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(file);
        return nullptr;
    }
    return std::unique_ptr<logfile>(new logfile(url, file, static_cast<uint64_t>(status.st_size)));
}

bool BVLogFiles::logfile::write(uint64_t id, std::string_view data) {
    struct stat status {};
    if (data.size() > UINT32_MAX || fstat(mFile, &status) != 0) {
        mLog.Error("Unable to write record - " + (data.size() > UINT32_MAX ? std::string("too long") : ErrnoText()));
        return false;
    }
    const uint64_t end = static_cast<uint64_t>(status.st_size);
    std::array<char, kRecordHeadBytes> head{};
    WriteBigEndian(head.data(), data.size(), 4);
    WriteBigEndian(head.data() + 4, id, 8);
    if (WriteAllAt(mFile, head.data(), head.size(), end) &&
        WriteAllAt(mFile, data.data(), data.size(), end + head.size()) && fsync(mFile) == 0) {
        mSize = end + head.size() + data.size();
        return true;
    }
    const std::string reason = ErrnoText();
    // Whatever part of the record reached the file goes again; if it cannot,
    // the torn tail would hide every later record, so none is written here.
    if (ftruncate(mFile, static_cast<off_t>(end)) != 0 || fsync(mFile) != 0) mDamaged = true;
    mSize = end;
    mLog.Error("Unable to write record - " + reason);
    return false;
}

size_t BVLogFiles::logfile::process(const Visitor& visitor) {
    size_t deleted = 0;
    const size_t live = Walk(&visitor, deleted);
    // One sync for the whole walk: an upload deletes hundreds of records,
    // and each is on disk before the walk returns all the same.
    if (deleted > 0 && fsync(mFile) != 0) mLog.Error("Unable to sync deletions - " + ErrnoText());
    return live;
}

size_t BVLogFiles::logfile::Walk(const Visitor* visitor, size_t& deleted) {
    struct stat status {};
    const uint64_t fileSize = fstat(mFile, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    cForwardReader reader(mFile);
    const bool report = visitor != nullptr;
    size_t live = 0;
    uint64_t position = kHeaderBytes;
    for (;;) {
        const std::string_view lengthBytes = reader.Read(position, 4);
        if (lengthBytes.size() < 4) {
            // The end; a piece of a record or a record that runs past the end
            // is damage all the same.
            mDamaged = position != fileSize;
            return live;
        }
        const uint32_t length = ReadBigEndian32(lengthBytes);
        if (length > kMaxDataLength) {
            if (report) mLog.Error("Suspicious data length: " + std::to_string(length) + " - skipping");
            mDamaged = true;
            return live;
        }
        const std::string_view idBytes = reader.Read(position + 4, 8);
        if (idBytes.size() < 8) {
            if (report) mLog.Error("Unable to read id from file");
            mDamaged = true;
            return live;
        }
        const uint64_t id = ReadBigEndian64(idBytes);
        const uint64_t next = position + kRecordHeadBytes + length;
        if (id == 0) {
            position = next;
            continue;
        }
        const std::string_view data = reader.Read(position + kRecordHeadBytes, length);
        if (data.size() < length) {
            if (report) {
                mLog.Error("Failed to read data - got " + std::to_string(data.size()) + ", expecting " +
                           std::to_string(length) + " - skipping");
            }
            mDamaged = true;
            return live;
        }
        if (visitor == nullptr || (*visitor)(id, data) == processResult::keepRecord) {
            ++live;
        } else if (WriteZerosAt(mFile, uint64_t{8} + length, position + 4)) {
            ++deleted;
        } else {
            // Still there: it counts, and comes again with the next walk.
            mLog.Error("Unable to delete record - " + ErrnoText());
            ++live;
        }
        position = next;
    }
}

bool BVLogFiles::logfile::remove() {
    if (mFile >= 0) {
        close(mFile);
        mFile = -1;
    }
    std::error_code failure;
    return fs::remove(mUrl, failure) && !failure;
}

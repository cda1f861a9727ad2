#pragma once
// The event log's record files: a folder of files, each a 4-byte header
// (00 00 00 01, big-endian format version 1) and then records back to back:
//   offset 0   4  L, the data's length, unsigned big-endian
//   offset 4   8  id, unsigned big-endian; 0 marks a deleted record
//   offset 12  L  the data
// Deleting a record zeroes its id and data in place; the length stays, so a
// walk steps over it. A walk takes a length above kMaxDataLength, or a record
// cut short, as damage and reads nothing behind it.
//
// New records go to the last file below kFileSizeLimit, or to a new file
// named by a fresh UUID. A file whose walk ended at damage takes no more
// records, since no walk would ever reach them, and a record is written
// whole or not at all. Every write and deletion is synced to disk before the
// call returns. A file left without live records is removed at the next walk.
//
// The default folder, "BrevloSDKv3" in the user's data folder, is the
// user's alone (0700) and so are its files (0600): records hold the player's
// game data. Its files are adopted at start whatever their names, in name
// order, up to the first that cannot be opened.
//
// All file work runs on the serial queue "bvlogfiles"; append and forEach
// wait for theirs, so any thread may call them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/SerialQueue.h"
#include "services/facade/Log.h"

class BVLogFiles {
public:
    enum class processResult : uint8_t {
        keepRecord,
        deleteRecord,
    };
    // Asked once per live record, on the queue.
    using Visitor = std::function<processResult(uint64_t id, std::string_view data)>;

    static constexpr uint32_t kFormatVersion = 1;
    static constexpr size_t kHeaderBytes = 4;
    static constexpr size_t kRecordHeadBytes = 12;  // length and id
    static constexpr uint32_t kMaxDataLength = 100'000;
    // A file takes new records while it is smaller.
    static constexpr uint64_t kFileSizeLimit = uint64_t{1} << 20;
    static constexpr std::string_view kFolderName = "BrevloSDKv3";
    static constexpr std::string_view kLogTag = "BVEventLog.logfile";

    class logfile;

    // The files of the folder, or of the default folder (made when missing)
    // without one. Never fails: a folder that cannot be listed gives none.
    static std::unique_ptr<BVLogFiles> create(const std::optional<std::filesystem::path>& directory);
    ~BVLogFiles();
    BVLogFiles(const BVLogFiles&) = delete;
    BVLogFiles& operator=(const BVLogFiles&) = delete;

    // Stores the data as a new record and gives its id: the wall clock's
    // milliseconds since 1970, or one more than the last id given out in
    // this process when that is not greater. 0 when the record could not be
    // stored (an error line says why).
    uint64_t append(std::string_view data);
    // Walks every file in order and gives the number of live records left.
    size_t forEach(const Visitor& visitor);

    const std::filesystem::path& dir() const { return mDir; }
    // "<XDG_DATA_HOME>/BrevloSDKv3", or under "<HOME>/.local/share" when
    // XDG_DATA_HOME is unset, empty or relative. Either may be null.
    static std::filesystem::path DefaultFolder(const char* xdgDataHome, const char* home);

private:
    explicit BVLogFiles(std::filesystem::path dir);

    std::filesystem::path mDir;
    std::vector<std::unique_ptr<logfile>> mLogs;  // adopted or made, in that order
    uint64_t mLastID = 0;
    Log mLog{std::string(kLogTag)};
    // Last, so that it stops before the files close.
    cThreadSerialQueue mQueue{"bvlogfiles"};
};

// One record file, open for reading and writing while it is in the list.
class BVLogFiles::logfile {
public:
    // Opens the file, first making it with its header (0600) when missing.
    // None when it cannot be opened.
    static std::unique_ptr<logfile> open(const std::filesystem::path& url);
    ~logfile();
    logfile(const logfile&) = delete;
    logfile& operator=(const logfile&) = delete;

    // Appends the record at the end and syncs. On a failure the file is cut
    // back to its old end and the record is not there; false.
    bool write(uint64_t id, std::string_view data);
    // Walks the records from the first, asks the visitor about each live one
    // and zeroes those it deletes; gives the live records left. Damage ends
    // the walk with an error line.
    size_t process(const Visitor& visitor);
    // Closes and removes the file; false when it could not be removed.
    bool remove();

    const std::filesystem::path& url() const { return mUrl; }
    uint64_t size() const { return mSize; }

private:
    // False once a walk found damage: records written behind it would never
    // be read.
    bool acceptsRecords() const { return !mDamaged; }
    friend class BVLogFiles;  // looks for damage in the files it adopts

    logfile(std::filesystem::path url, int file, uint64_t size);

    // The walk of process, counting the records it zeroed without syncing
    // them; without a visitor it only looks for damage, without error lines.
    size_t Walk(const Visitor* visitor, size_t& deleted);

    Log mLog{std::string(kLogTag)};
    std::filesystem::path mUrl;
    int mFile = -1;
    uint64_t mSize = 0;
    bool mDamaged = false;
};

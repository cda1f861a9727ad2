#pragma once
// Copies of the save slots as documents in the user's cloud container. At
// launch the shell looks for them and opens every one it finds into one of
// three cloud slots, each holding the document's bytes and an update flag.
// The game's saves stay local files: nothing reads the cloud slots, and
// nothing in the game calls the write operation, which the access object
// offers for one slot's document.
//
// On this host the container is a folder given on the command line
// (--cloud); without one there is none. Documents live in its "Documents"
// folder, named "iCloudSave" + slot + ".mps", their contents the slot's
// bytes with no header. The metadata query is a scan of that folder for the
// names that begin with the base name: the first scan is the gathering, and
// each later change the kernel reports there (inotify) is an update, which
// reloads the results at most once every 30 seconds of the game clock.
//
// Main thread only; the query's notifications arrive on the main queue.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kQueryDidFinishGatheringNotification =
    "NSMetadataQueryDidFinishGatheringNotification";
inline constexpr std::string_view kQueryDidUpdateNotification = "NSMetadataQueryDidUpdateNotification";

inline constexpr int32_t kCloudSlotCount = 3;

// One slot's document: where it is and, once opened or set, its bytes.
class iCloudSaveData {
public:
    explicit iCloudSaveData(std::filesystem::path fileUrl) : mFileUrl(std::move(fileUrl)) {}

    const std::filesystem::path& FileUrl() const { return mFileUrl; }
    // True once contents were loaded from the cloud.
    bool HasUpdate() const { return mHasUpdate; }
    const std::vector<uint8_t>& Data() const { return mData; }
    void SetData(std::span<const uint8_t> bytes) { mData.assign(bytes.begin(), bytes.end()); }

    // The read hook: the contents become the data, flagged as an update.
    bool LoadFromContents(std::span<const uint8_t> contents);
    // The write hook: a copy of the data.
    std::vector<uint8_t> ContentsForType() const { return mData; }

    // Reads the document's bytes as they are through the read hook; false
    // when it cannot be read (the data is then left as it was).
    bool Open();
    // Writes the write hook's bytes to a temporary file beside the document
    // and renames it over the document, so a reader sees the old bytes or
    // the new, never a part; false, with the document as it was, on failure.
    bool SaveForCreating();

private:
    std::filesystem::path mFileUrl;
    bool mHasUpdate = false;
    std::vector<uint8_t> mData;
};

// The metadata query: the documents in one folder whose names begin with a
// prefix, in name order, and the kernel's reports of changes there.
class cCloudDocumentQuery {
public:
    using Handler = std::function<void(std::string_view notificationName)>;

    cCloudDocumentQuery() = default;
    ~cCloudDocumentQuery();
    cCloudDocumentQuery(const cCloudDocumentQuery&) = delete;
    cCloudDocumentQuery& operator=(const cCloudDocumentQuery&) = delete;

    // Starts watching the folder; without a watch (logged) only the
    // gathering comes.
    void Start(std::filesystem::path folder, std::string prefix, Handler handler);
    // The first scan, then the handler with the finished-gathering name.
    void Gather();
    // Takes the changes reported since the last call; when one touched a
    // document of the query, scans again and calls the handler with the
    // update name.
    void Poll();

    const std::vector<std::filesystem::path>& Results() const { return mResults; }

private:
    void Scan();
    bool TakeChanges();

    std::filesystem::path mFolder;
    std::string mPrefix;
    Handler mHandler;
    std::vector<std::filesystem::path> mResults;
    int mWatch = -1;  // the inotify descriptor; -1 without one
};

class iCloudAccess {
public:
    // The container folder; none when the system has no cloud container.
    void SetUbiq(std::optional<std::filesystem::path> container) { mUbiq = std::move(container); }
    const std::string& BaseCloudName() const { return mBaseCloudName; }
    void SetBaseCloudName(std::string name) { mBaseCloudName = std::move(name); }

    // Starts the metadata query over the container's documents; without a
    // container logs "No iCloud access" and does nothing more.
    void BeginQuery();
    // The query's gathering or update: reloads the results, updates at most
    // once every 30 seconds of the game clock (a gathering always).
    void QueryDidFinishGathering(std::string_view notificationName);
    // Opens every result whose name holds the base name and a slot number
    // into that cloud slot, trying the slots in order.
    void LoadData(const cCloudDocumentQuery& query);
    // Writes one slot's document; without a container logs "No Cloud
    // Access".
    void SaveDataToCloud(int32_t slot, const uint8_t* bytes, int32_t length);

private:
    std::optional<std::filesystem::path> mUbiq;
    std::string mBaseCloudName;
    std::shared_ptr<cCloudDocumentQuery> mQuery;
    // Game-clock seconds of the last load; none yet.
    std::optional<double> mLastLoadTime;
};

// Called once at launch: makes the access object when there is none, sets
// its container when the system is cloud-capable, its base name
// "iCloudSave" when it has none, and begins the query.
void StartCloudSaveQuery();
// The number before the first "." of the system version (the kernel
// release here) is greater than 4.
bool IsCloudCapableSystem();
bool IsCloudCapableVersion(std::string_view version);

// The access object; null before StartCloudSaveQuery.
iCloudAccess* CloudAccess();
// The document in cloud slot 0 to 2; null while the slot is empty.
const iCloudSaveData* CloudSlot(int32_t slot);

// The folder that stands for the cloud container (--cloud); empty for none.
void SetCloudContainerFolder(const std::string& folder);
// No access object, no slots, no container (tests).
void ResetCloudSaves();

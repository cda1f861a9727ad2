/*
 * Mirrors save documents between a container folder and a process-wide array of cloud slots.
 * Starting the query settles the container and base name, then queues one gathering and a
 * repeating poll on the main queue. Either one rescans the folder and calls back into the access
 * object, which loads each matching document into its slot unless an update comes too soon.
 * Writing goes the other way, straight from the caller's bytes to a file, and reaches the slots
 * only through a later scan. The slots, the access object and the container folder are globals
 * without a lock.
 */
#include "shell/CloudSaves.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/base/Clock.h"
#include "shell/Application.h"
#include "shell/ShellLog.h"

namespace {

constexpr const char* kBaseCloudName = "iCloudSave";
constexpr const char* kDocumentsFolder = "Documents";
// Updates reload the results at most this often.
constexpr double kReloadSeconds = 30.0;
// How often the kernel's reports of changes are taken.
constexpr double kWatchSeconds = 1.0;
// A save slot is a few kilobytes; a file that claims more is not one, and
// is not read whole into memory.
constexpr std::uintmax_t kMaxDocumentBytes = 16u << 20;

std::string gContainerFolder;
std::unique_ptr<iCloudAccess> gAccess;
// Filled only by LoadData, and kept apart from the access object, so a slot outlives the query
// that loaded it.
std::array<std::unique_ptr<iCloudSaveData>, kCloudSlotCount> gSlots;

// Base "iCloudSave" and slot 2 give "iCloudSave2.mps". LoadData looks for the same base and
// number, so the two must change together.
std::string DocumentName(const std::string& base, int32_t slot) { return base + std::to_string(slot) + ".mps"; }

// The container when one is given and is a folder.
std::optional<std::filesystem::path> DefaultContainer() {
    if (gContainerFolder.empty()) return std::nullopt;
    std::error_code error;
    // Made absolute once, so a later change of the working directory cannot move the container.
    const std::filesystem::path folder = std::filesystem::absolute(gContainerFolder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        ShellLog("the cloud folder %s is not a folder", gContainerFolder.c_str());
        return std::nullopt;
    }
    return folder;
}

bool WriteAll(int file, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        // A write may take only part of the bytes, so the span shrinks by what was taken and the
        // rest goes round again. A return of 0 counts as failure, or the loop could spin without
        // progress.
        const ssize_t written = write(file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

// ---- iCloudSaveData

bool iCloudSaveData::LoadFromContents(std::span<const uint8_t> contents) {
    mData.assign(contents.begin(), contents.end());
    mHasUpdate = true;
    return true;
}

bool iCloudSaveData::Open() {
    std::error_code error;
    // The size is checked before the buffer is allocated. An empty file passes and loads as empty
    // data with the update flag set.
    const std::uintmax_t size = std::filesystem::file_size(mFileUrl, error);
    if (error || size > kMaxDocumentBytes) return false;
    std::ifstream file(mFileUrl, std::ios::binary);
    if (!file) return false;
    std::vector<uint8_t> contents(static_cast<size_t>(size));
    file.read(reinterpret_cast<char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    // A document that changed size while read is read again at its next update.
    if (static_cast<size_t>(file.gcount()) != contents.size() || file.peek() != std::char_traits<char>::eof()) {
        return false;
    }
    return LoadFromContents(contents);
}

bool iCloudSaveData::SaveForCreating() {
    const std::filesystem::path folder = mFileUrl.parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A hidden name that no query takes for a document.
    std::string temporary = (folder / ("." + mFileUrl.filename().string() + ".XXXXXX")).string();
    // The call replaces the six X characters in place, so from here the string holds the real name
    // that the rename and the unlink need.
    const int file = mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0) return false;
    const std::vector<uint8_t> contents = ContentsForType();
    // Synced before the rename, so that the document's name is not given to bytes that have yet to
    // reach the disk.
    const bool written = WriteAll(file, contents) && fsync(file) == 0;
    // Closed on its own line, not inside the condition above, so the descriptor is released even
    // when the write failed.
    const bool closed = close(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), mFileUrl.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// ---- cCloudDocumentQuery

cCloudDocumentQuery::~cCloudDocumentQuery() {
    if (mWatch >= 0) close(mWatch);
}

// The folder must exist by now, since a watch cannot be set on a missing one; BeginQuery creates
// it first.
void cCloudDocumentQuery::Start(std::filesystem::path folder, std::string prefix, Handler handler) {
    mFolder = std::move(folder);
    mPrefix = std::move(prefix);
    mHandler = std::move(handler);
    // Non-blocking because TakeChanges reads until nothing is left; a blocking descriptor would
    // stall the main thread there.
    mWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // SaveForCreating shows up as IN_MOVED_TO with the final name, while IN_CLOSE_WRITE catches a
    // program that writes the document in place.
    constexpr uint32_t kChanges =
        IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
    if (mWatch >= 0 && inotify_add_watch(mWatch, mFolder.c_str(), kChanges) < 0) {
        close(mWatch);
        mWatch = -1;
    }
    if (mWatch < 0) ShellLog("cloud: cannot watch %s (%s)", mFolder.c_str(), std::strerror(errno));
}

void cCloudDocumentQuery::Gather() {
    Scan();
    mHandler(kQueryDidFinishGatheringNotification);
}

void cCloudDocumentQuery::Poll() {
    if (!TakeChanges()) return;
    Scan();
    mHandler(kQueryDidUpdateNotification);
}

void cCloudDocumentQuery::Scan() {
    mResults.clear();
    std::error_code error;
    for (std::filesystem::directory_iterator entry(mFolder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().starts_with(mPrefix) && entry->is_regular_file(error)) {
            mResults.push_back(entry->path());
        }
    }
    // Directory order is unspecified. LoadData lets a later result replace an earlier one in the
    // same slot, so sorting fixes which wins: "iCloudSave1.mps" comes after "iCloudSave1
    // copy.mps".
    std::ranges::sort(mResults);
}

// Drains every waiting report before answering, so a burst of changes costs one scan.
bool cCloudDocumentQuery::TakeChanges() {
    if (mWatch < 0) return false;
    bool touched = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(mWatch, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            // A change of the folder itself, or one the kernel could not
            // keep, may have touched any document.
            const bool anyDocument = event.len == 0 || (event.mask & IN_Q_OVERFLOW) != 0;
            if (anyDocument || std::string_view(name, strnlen(name, event.len)).starts_with(mPrefix)) touched = true;
            // The name field is padded with nulls and len counts the padding. "iCloudSave1.mps" is
            // 15 characters plus a null, so len is 16 and the step is 32 bytes.
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return touched;
}

// ---- iCloudAccess

void iCloudAccess::BeginQuery() {
    if (!mUbiq) {
        ShellTrace("No iCloud access");
        return;
    }
    const std::filesystem::path documents = *mUbiq / kDocumentsFolder;
    std::error_code error;
    std::filesystem::create_directories(documents, error);
    // Replacing an earlier query destroys it, and its queued work then finds nothing to lock and
    // ends.
    mQuery = std::make_shared<cCloudDocumentQuery>();
    // The handler may hold a bare this because the access object owns the query and queued work
    // refers to it only weakly.
    mQuery->Start(documents, mBaseCloudName,
                  [this](std::string_view notificationName) { QueryDidFinishGathering(notificationName); });
    // The gathering, then the kernel's reports, on the main queue for as
    // long as the query lives.
    struct sWatch {
        // Weak, because this work queues itself again: a shared pointer would keep the query and
        // its descriptor alive for good.
        std::weak_ptr<cCloudDocumentQuery> query;
        void operator()() const {
            if (const std::shared_ptr<cCloudDocumentQuery> live = query.lock()) {
                live->Poll();
                DispatchAfter(kWatchSeconds, *this);
            }
        }
    };
    DispatchAfter(0.0, [query = std::weak_ptr(mQuery)] {
        if (const std::shared_ptr<cCloudDocumentQuery> live = query.lock()) live->Gather();
    });
    DispatchAfter(kWatchSeconds, sWatch{mQuery});
}

void iCloudAccess::QueryDidFinishGathering(std::string_view notificationName) {
    const double now = GetClockSeconds();
    // The sizes are compared first because a string view need not end in a null. Any name other
    // than the update's counts as a gathering.
    const bool update = notificationName.size() == kQueryDidUpdateNotification.size() &&
                        strncasecmp(notificationName.data(), kQueryDidUpdateNotification.data(),
                                    notificationName.size()) == 0;
    // On the game clock, which never runs back: a wall clock set back would
    // hold updates off for as long.
    if (update && mLastLoadTime && now - *mLastLoadTime < kReloadSeconds) return;
    mLastLoadTime = now;
    if (mQuery) LoadData(*mQuery);
}

void iCloudAccess::LoadData(const cCloudDocumentQuery& query) {
    for (const std::filesystem::path& url : query.Results()) {
        auto document = std::make_unique<iCloudSaveData>(url);
        const std::string& where = url.native();
        std::optional<int32_t> slot;
        for (int32_t n = 0; n < kCloudSlotCount && !slot; ++n) {
            const std::string text = mBaseCloudName + std::to_string(n);
            ShellTrace("compare %s to %s", text.c_str(), where.c_str());
            if (where.find(text) != std::string::npos) slot = n;
        }
        if (!slot) continue;
        std::unique_ptr<iCloudSaveData>& held = gSlots[static_cast<size_t>(*slot)];
        // The slot is replaced before the document is opened, so after a failed open it holds a
        // document with no data and no update flag, not null.
        held = std::move(document);
        if (!held->Open()) ShellLog("failed to open from iCloud");
    }
}

void iCloudAccess::SaveDataToCloud(int32_t slot, const uint8_t* bytes, int32_t length) {
    if (!mUbiq) {
        ShellTrace("No Cloud Access");
        return;
    }
    // A null pointer with length 0 is accepted and writes an empty document.
    if (length < 0 || (bytes == nullptr && length > 0)) {
        ShellLog("SaveDataToCloud: no bytes for slot %d", slot);
        return;
    }
    iCloudSaveData document(*mUbiq / kDocumentsFolder / DocumentName(mBaseCloudName, slot));
    document.SetData(std::span<const uint8_t>(bytes, static_cast<size_t>(length)));
    if (!document.SaveForCreating()) {
        ShellLog("SaveDataToCloud: cannot write %s", document.FileUrl().c_str());
        return;
    }
    // Reads the file back from disk, which shows that it can be read but does not compare the
    // bytes.
    if (document.Open()) ShellTrace("new document saved to iCloud");
}

// ---- process-wide

void StartCloudSaveQuery() {
    if (!gAccess) gAccess = std::make_unique<iCloudAccess>();
    // On a system that is not capable the container stays unset in a new access object, and
    // BeginQuery stops at once.
    if (IsCloudCapableSystem()) gAccess->SetUbiq(DefaultContainer());
    if (gAccess->BaseCloudName().empty()) gAccess->SetBaseCloudName(kBaseCloudName);
    gAccess->BeginQuery();
}

bool IsCloudCapableVersion(std::string_view version) {
    // The leading whole number; none counts as 0.
    int64_t major = 0;
    // "5.15.0" gives 5 and passes, "4.19" gives 4 and does not. A number too large for the type
    // also leaves 0.
    std::from_chars(version.data(), version.data() + version.size(), major);
    return major > 4;
}

bool IsCloudCapableSystem() {
    utsname system{};
    return uname(&system) == 0 && IsCloudCapableVersion(system.release);
}

iCloudAccess* CloudAccess() { return gAccess.get(); }

// The pointer holds until the next load replaces that slot or ResetCloudSaves empties it, so it
// should not be kept across main queue turns.
const iCloudSaveData* CloudSlot(int32_t slot) {
    if (slot < 0 || slot >= kCloudSlotCount) return nullptr;
    return gSlots[static_cast<size_t>(slot)].get();
}

// Read only when StartCloudSaveQuery runs, so it has to be set before that.
void SetCloudContainerFolder(const std::string& folder) { gContainerFolder = folder; }

void ResetCloudSaves() {
    // Destroying the access object also drops its query, which closes the watch and ends the
    // repeating poll.
    gAccess.reset();
    for (std::unique_ptr<iCloudSaveData>& slot : gSlots) slot.reset();
    gContainerFolder.clear();
}

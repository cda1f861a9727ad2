#include "services/state/DownloadCache.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "platform/host/net/Url.h"
#include "platform/host/system/DynamicValue.h"
#include "services/facade/Log.h"
#include "services/facade/ZentrikHost.h"

namespace fs = std::filesystem;

std::deque<DownloadCache::PendingEntry> DownloadCache::Pending;
std::atomic<int64_t> DownloadCache::ActiveDownloads{0};
std::optional<double> DownloadCache::LastTrim;

namespace {

constexpr std::string_view kPartFilePrefix = ".download-";

const Log& CacheLog() {
    static const Log log("DownloadCache");
    return log;
}

double Now() { return ZentrikHost::WallClock().UnixSeconds(); }

// Set when the process ends; from then on the queue's tasks and the
// transfers' ends do nothing.
std::atomic<bool>& Closing() {
    static std::atomic<bool> closing{false};
    return closing;
}

// Made right after the queue, so it ends before it: waits for the task the
// queue runs, then closes it, before the layers its tasks use end.
struct sClosingGuard {
    ~sClosingGuard() {
        DownloadCache::Queue().Sync([] { Closing() = true; });
    }
};

std::mutex& DirectoryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<fs::path>& MadeDirectory() {
    static std::optional<fs::path> directory;
    return directory;
}

bool Exists(const fs::path& path) {
    struct stat status{};
    return lstat(path.c_str(), &status) == 0;
}

// Each missing folder of the path is made readable by its owner only.
void MakeDirectories(const fs::path& path) {
    fs::path partial;
    for (const fs::path& part : path) {
        partial /= part;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

// Sets the file's modification time to now; a failure is ignored.
void Touch(const fs::path& path) {
    const double now = Now();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(now);
    times[1].tv_nsec = static_cast<long>((now - static_cast<double>(times[1].tv_sec)) * 1e9);
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Gives the part file the key's name unless a file lies there already, in
// which case that one stays and the new one is lost.
void MoveIntoPlace(const fs::path& temporary, const fs::path& local) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, local.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the exclusive rename: a new link fails the
        // same way when the name is taken.
        (void)link(temporary.c_str(), local.c_str());
    }
    unlink(temporary.c_str());
}

// The file an answer is written to as it arrives: written on the URL
// loader's thread, closed there at the transfer's end.
class cPartFile {
public:
    static std::shared_ptr<cPartFile> Create(const fs::path& directory) {
        std::string pattern = (directory / (std::string(kPartFilePrefix) + "XXXXXX")).string();
        const int fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return nullptr;
        return std::make_shared<cPartFile>(fd, fs::path(pattern));
    }
    cPartFile(int fd, fs::path path) : mFd(fd), mPath(std::move(path)) {
        std::lock_guard lock(InFlightMutex());
        InFlight().insert(mPath);
    }
    ~cPartFile() {
        Close();
        if (!mKept) unlink(mPath.c_str());
        std::lock_guard lock(InFlightMutex());
        InFlight().erase(mPath);
    }
    // Whether the path is the file of a transfer under way, which a trim
    // must leave alone; a part file of an ended run is not.
    static bool IsInFlight(const fs::path& path) {
        std::lock_guard lock(InFlightMutex());
        return InFlight().contains(path);
    }
    cPartFile(const cPartFile&) = delete;
    cPartFile& operator=(const cPartFile&) = delete;

    bool Write(std::string_view piece) {
        while (!piece.empty()) {
            const ssize_t written = write(mFd, piece.data(), piece.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            piece.remove_prefix(static_cast<size_t>(written));
        }
        return true;
    }
    // Closes it; its path when it was written whole, after which the file is
    // no longer removed with this object.
    std::optional<fs::path> Keep() {
        if (!Close()) return std::nullopt;
        mKept = true;
        return mPath;
    }
    // Closes and removes it now, before the outcome is reported, so that
    // nobody told of a failure still finds the partial answer on disk.
    void Discard() {
        Close();
        if (!mKept) unlink(mPath.c_str());
        mKept = true;
    }

private:
    static std::mutex& InFlightMutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::set<fs::path>& InFlight() {
        static std::set<fs::path> paths;
        return paths;
    }

    bool Close() {
        if (mFd < 0) return mClosedWell;
        mClosedWell = close(mFd) == 0;
        mFd = -1;
        return mClosedWell;
    }

    int mFd;
    fs::path mPath;
    bool mClosedWell = false;
    bool mKept = false;
};

// The error of a transfer's outcome; none for a 2xx answer.
std::optional<std::string> ErrorOf(const tUrlOutcome& outcome) {
    if (const auto* failure = std::get_if<sUrlFailure>(&outcome)) return failure->detail;
    const int32_t status = std::get<sUrlResponse>(outcome).status;
    if (status >= 200 && status < 300) return std::nullopt;
    std::string error = "HTTP status " + std::to_string(status);
    if (status >= 300 && status < 400) error += ": redirects are not followed";
    return error;
}

}  // namespace

iSerialQueue& DownloadCache::Queue() {
    static iSerialQueue& queue = []() -> iSerialQueue& {
        // The layers the queue's tasks use are made first, so they end after
        // the guard has closed the queue. The queue itself is never ended:
        // transfers that the URL loader cancels as it ends post to it.
        ZentrikHost::MainQueue();
        ZentrikHost::SystemLog();
        ZentrikHost::WallClock();
        ZentrikHost::UrlLoader();
        auto* made = new cThreadSerialQueue(std::string(kDirectoryName));
        static sClosingGuard guard;
        return *made;
    }();
    return queue;
}

void DownloadCache::Post(std::function<void()> task) {
    Queue().Async([task = std::move(task)] {
        if (!Closing()) task();
    });
}

fs::path DownloadCache::Directory() {
    std::lock_guard lock(DirectoryMutex());
    std::optional<fs::path>& made = MadeDirectory();
    if (made) return *made;
    const fs::path path = ZentrikHost::CachesFolder() / kDirectoryName;
    struct stat status{};
    if (lstat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            CacheLog().Info("re-using cache directory");
            chmod(path.c_str(), 0700);
            made = path;
            return path;
        }
        // A link is no folder either: a trim never follows one elsewhere.
        CacheLog().Info("re-creating cache directory");
        unlink(path.c_str());
    } else {
        CacheLog().Info("creating cache directory");
    }
    MakeDirectories(path);
    made = path;
    return path;
}

std::string DownloadCache::KeyHash(std::string_view key) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(key.data(), key.size(), digest, &size, EVP_md5(), nullptr) != 1) {
        // Without MD5 every key would share one file.
        std::fputs("ZentrikMobile: MD5 is not available from libcrypto\n", stderr);
        std::abort();
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hash;
    hash.reserve(size_t{size} * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hash += kDigits[digest[i] >> 4];
        hash += kDigits[digest[i] & 0x0F];
    }
    return hash;
}

fs::path DownloadCache::LocalURL(std::string_view key, std::string_view extension) {
    std::string name = KeyHash(key);
    if (!extension.empty()) {
        name += '.';
        name += extension;
    }
    return Directory() / name;
}

void DownloadCache::Fetch(const std::string& key, const std::string& extension, Completion completion,
                          bool allowDownload, const std::string& remoteAddress) {
    const fs::path local = LocalURL(key, extension);
    if (UseExisting(local, completion)) return;
    RemoveLocal(local);
    if (!allowDownload) return;
    if (!ParseUrl(remoteAddress)) {
        completion(std::nullopt);
        return;
    }
    Pending.push_back({remoteAddress, local, std::move(completion)});
    Pump();
}

bool DownloadCache::UseExisting(const fs::path& local, const Completion& completion) {
    if (!Exists(local)) return false;
    Touch(local);
    return completion(local);
}

void DownloadCache::RemoveLocal(const fs::path& local) {
    if (Exists(local)) unlink(local.c_str());
}

void DownloadCache::Pump() {
    if (Pending.empty() || ActiveDownloads >= kMaxActiveDownloads) return;
    PendingEntry entry = std::move(Pending.front());
    Pending.pop_front();
    if (Exists(entry.localURL)) {
        // A transfer of the same key delivered it meanwhile.
        Touch(entry.localURL);
        if (entry.completion(entry.localURL)) {
            Post(&DownloadCache::Pump);
            return;
        }
    }
    const int64_t active = ++ActiveDownloads;
    CacheLog().Debug([&] {
        return "downloading(" + std::to_string(active) + ") : " + std::string(AddressForLog(entry.remoteURL));
    });
    StartTransfer(std::move(entry));
}

void DownloadCache::StartTransfer(PendingEntry entry) {
    // What the transfer's end needs, kept here so that a refused start still
    // reaches its completion.
    auto download = std::make_shared<PendingEntry>(std::move(entry));
    const std::shared_ptr<cPartFile> part = cPartFile::Create(Directory());
    if (!part) {
        DownloadFinished(std::nullopt, "the download's file could not be made", download->remoteURL,
                         download->localURL, std::move(download->completion));
        return;
    }
    sUrlRequest request{.url = download->remoteURL,
                        .timeoutSeconds = kTransferTimeoutSeconds,
                        .maxResponseBytes = kMaxFileBytes,
                        .bodySink = [part](std::string_view piece) { return part->Write(piece); }};
    const std::optional<sUrlFailure> refused =
        ZentrikHost::UrlLoader().Start(std::move(request), [download, part](tUrlOutcome outcome) {
            std::optional<std::string> error = ErrorOf(outcome);
            std::optional<fs::path> temporary;
            if (!error) {
                temporary = part->Keep();
                if (!temporary) error = "the download's file could not be written";
            }
            if (error) part->Discard();
            DownloadFinished(temporary, error, download->remoteURL, download->localURL,
                             std::move(download->completion));
        });
    if (refused) {
        DownloadFinished(std::nullopt, refused->detail, download->remoteURL, download->localURL,
                         std::move(download->completion));
    }
}

void DownloadCache::DownloadFinished(const std::optional<fs::path>& temporary, const std::optional<std::string>& error,
                                     const std::string& remoteURL, const fs::path& localURL, Completion completion) {
    if (Closing()) {
        if (temporary) unlink(temporary->c_str());
        return;
    }
    CacheLog().Debug([&] {
        return "downloaded(" + std::to_string(ActiveDownloads.load()) + ") " + std::string(AddressForLog(remoteURL)) +
               ", saved: " + (temporary ? temporary->string() : std::string()) + ", error:" + error.value_or("");
    });
    if (temporary) MoveIntoPlace(*temporary, localURL);
    Post([localURL, completion = std::move(completion)] { CompleteDownload(localURL, completion); });
}

void DownloadCache::CompleteDownload(const fs::path& localURL, const Completion& completion) {
    --ActiveDownloads;
    completion(Exists(localURL) ? std::optional<fs::path>(localURL) : std::nullopt);
    Trim();
    Pump();
}

std::vector<fs::path> DownloadCache::FilesToTrim(std::vector<CacheFile> files, double now) {
    const auto dateOf = [now](const CacheFile& file) { return file.modified.value_or(now); };
    std::stable_sort(files.begin(), files.end(),
                     [&](const CacheFile& a, const CacheFile& b) { return dateOf(a) > dateOf(b); });
    std::vector<fs::path> deleted;
    uint64_t total = 0;
    for (CacheFile& file : files) {
        if (total <= kTrimTargetBytes) {
            total += file.size.value_or(kUnknownFileBytes);
        } else {
            deleted.push_back(std::move(file.path));
        }
    }
    return deleted;
}

void DownloadCache::Trim() {
    const double now = Now();
    // A clock set back since the last trim does not hold trims off.
    if (LastTrim && now >= *LastTrim && now - *LastTrim <= kTrimIntervalSeconds) return;
    LastTrim = now;
    const auto started = std::chrono::steady_clock::now();

    const fs::path directory = Directory();
    std::vector<CacheFile> files;
    std::error_code failure;
    for (fs::directory_iterator it(directory, failure), end; it != end; it.increment(failure)) {
        if (cPartFile::IsInFlight(it->path())) continue;
        CacheFile file{it->path(), std::nullopt, std::nullopt};
        struct stat status{};
        if (lstat(file.path.c_str(), &status) == 0) {
            file.size = static_cast<uint64_t>(status.st_size);
            file.modified = static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) * 1e-9;
        }
        files.push_back(std::move(file));
    }
    if (failure) return;
    for (const fs::path& path : FilesToTrim(std::move(files), now)) unlink(path.c_str());

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    CacheLog().Info("cleanup took: " + cDynamicValue(seconds).Describe());
}

void DownloadCache::Forget() {
    Queue().Sync([] {
        Pending.clear();
        ActiveDownloads = 0;
        LastTrim.reset();
    });
    std::lock_guard lock(DirectoryMutex());
    MadeDirectory().reset();
}

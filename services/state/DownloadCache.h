#pragma once
// Remote files kept on local storage, so that each is transferred once and
// reused across launches. A file is known by a cache key (for images, the
// address as the caller wrote it) and stored under the key's MD5 in the
// folder "downloadcache" of the application's caches folder (0700). A request
// first offers its caller the file already on disk; only when there is none,
// or the caller rejects it, is the file transferred again. At most eight
// transfers run at once; later requests wait in a first-in, first-out list.
// After a finished transfer, at most once a minute, the folder is trimmed to
// about 200 MiB, keeping the most recently used files (a file's modification
// time is its last use).
//
// Only a 2xx answer of at most 32 MiB becomes a cached file; an error status
// or a redirect (never followed) is a failed transfer. An answer goes to a
// part file (".download-XXXXXX") in the folder as it arrives and takes the
// key's name only when it is whole; a file already there stays.
//
// Class-level state only, written on Queue, a serial queue of its own, which
// also calls every completion. Log lines (tag "DownloadCache") give addresses
// without their query.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/system/SerialQueue.h"
#include "services/state/BVImageCache.h"

class DownloadCache {
public:
    // Offered the local file, or none; answers whether it accepts the file.
    using Completion = std::function<bool(const std::optional<std::filesystem::path>& localFile)>;

    struct PendingEntry {
        std::string remoteURL;
        std::filesystem::path localURL;
        Completion completion;
    };

    // A file of the folder as a trim sees it; a size or time the file system
    // would not give is none.
    struct CacheFile {
        std::filesystem::path path;
        std::optional<uint64_t> size;
        std::optional<double> modified;  // wall-clock seconds
    };

    static constexpr std::string_view kDirectoryName = "downloadcache";
    static constexpr int64_t kMaxActiveDownloads = 8;
    static constexpr uint64_t kTrimTargetBytes = 209'715'200;
    static constexpr uint64_t kUnknownFileBytes = 10'485'760;
    static constexpr double kTrimIntervalSeconds = 60.0;
    static constexpr size_t kMaxFileBytes = size_t{32} << 20;
    // For a whole transfer. A stalled one holds one of the eight places
    // until then.
    static constexpr double kTransferTimeoutSeconds = 120.0;

    DownloadCache() = delete;

    // The serial queue "downloadcache", made on first use.
    static iSerialQueue& Queue();
    // Made on first use, 0700, and kept for the life of the process (until
    // Forget).
    static std::filesystem::path Directory();

    // Offers the key's file on disk; when there is none or the completion
    // rejects it, removes it and, when downloads are allowed, queues its
    // transfer from the remote address. An address that is no URL ends the
    // request at once with the completion offered nothing. On Queue.
    static void Fetch(const std::string& key, const std::string& extension, Completion completion, bool allowDownload,
                      const std::string& remoteAddress);
    // Directory with KeyHash(key) and, when not empty, "." and the extension.
    static std::filesystem::path LocalURL(std::string_view key, std::string_view extension);
    // MD5 of the key's UTF-8 bytes as 32 lower-case hexadecimal digits.
    static std::string KeyHash(std::string_view key);
    // Starts the first pending transfer while fewer than eight run. On Queue.
    static void Pump();
    // Trims the folder unless it was trimmed within the last minute. On Queue.
    static void Trim();
    // Which files a trim deletes: newest first, every file is kept while the
    // sizes kept so far total at most 200 MiB, the rest go. A size that is
    // none counts as 10 MiB, a time that is none as now.
    static std::vector<std::filesystem::path> FilesToTrim(std::vector<CacheFile> files, double now);

    // An image request's load (BVImageCache::GetImage): a "file://" address
    // is used at once, an "https://" one, its size placeholders filled from
    // the template size, goes to Fetch on Queue, and any other is a packaged
    // asset's path. The view is not kept alive by the request.
    static void LoadImage(const std::string& address, const std::string& extension, bool allowDownload,
                          const std::string& key, double templateWidth, double templateHeight, int64_t targetWidth,
                          int64_t targetHeight, const std::weak_ptr<iImageView>& view,
                          const BVImageCache::Completion& completion);
    // A size in points in pixels of the main screen, rounded up past the next
    // multiple of a coarse step, so nearby sizes share one remote file.
    static int64_t QuantizedPixelSize(double points);

    // Written on Queue only; ActiveDownloads is also read for a log line.
    static std::deque<PendingEntry> Pending;
    static std::atomic<int64_t> ActiveDownloads;
    static std::optional<double> LastTrim;

    // Forgets the pending requests, the counters and the folder's path; for
    // tests, while no transfer runs.
    static void Forget();

private:
    // When a file lies there: renews its modification time, offers it, and
    // answers as the completion did; false when there is none. On Queue.
    static bool UseExisting(const std::filesystem::path& local, const Completion& completion);
    static void RemoveLocal(const std::filesystem::path& local);
    // The transfer's end, on the URL loader's thread: the whole answer's
    // part file, or the error.
    static void DownloadFinished(const std::optional<std::filesystem::path>& temporary,
                                 const std::optional<std::string>& error, const std::string& remoteURL,
                                 const std::filesystem::path& localURL, Completion completion);
    static void CompleteDownload(const std::filesystem::path& localURL, const Completion& completion);
    static void StartTransfer(PendingEntry entry);
    // Runs the task on Queue unless the process is ending.
    static void Post(std::function<void()> task);
};

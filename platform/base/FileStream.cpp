/*
 * Wraps C stdio files in handles that read in one of two ways. A plain handle reads at once; a
 * streamed handle only records the request, and its bytes are then moved in chunks by a background
 * thread or by whichever caller waits for them. One recursive mutex guards the list of streamed
 * handles and their pending reads. A handle holds one pending read at a time, so a new read, a
 * seek, a size query or a close first finishes the old one. Waiting does the reading itself, so
 * streamed reads also complete when the thread is not running.
 */
#include "platform/base/FileStream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/host/HostFolders.h"
#include "platform/base/StreamingJitter.h"
#include "platform/base/Clock.h"
#include "platform/base/Threads.h"

namespace {

constexpr int32_t kThreadChunkBytes = 61440;
constexpr int32_t kWaitChunkBytes = 102400;
// Slept between passes with the lock released, which gives other threads their chance to queue or
// finish reads.
constexpr uint32_t kThreadPauseMicroseconds = 15000;

// Names the one kind of operation that fails, and stays in force until SetFileFault changes it.
std::atomic<eFileFault> gFileFault{eFileFault::None};

// True (errno set) when the test seam makes this operation fail.
bool IsFaultInjected(eFileFault fault) {
    if (gFileFault.load() != fault) return false;
    errno = EIO;
    return true;
}

struct sFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

// A non-null pendingBuffer is what marks a read as pending. The buffer belongs to the caller and
// must stay valid until the read has ended, since the background thread may write to it at any
// time before that.
struct IOSFileStream {
    std::unique_ptr<std::FILE, sFileCloser> file;
    bool streamed = false;
    // Guarded by the stream-list mutex for streamed handles.
    uint8_t* pendingBuffer = nullptr;
    int32_t pendingLength = 0;
    // Outcome of the latest queued read. It is set to OK when a read is queued and changes only if
    // that read falls short.
    int32_t streamResult = kFileResultOk;
    IOSFileStream* next = nullptr;
};

namespace {

// Streamed handles (newest first) and the mutex that guards them and their
// pending reads. Recursive, because a read queued under the lock first
// completes the previous one, which locks again.
class cStreamList {
public:
    cStreamList() : mMutex(IOSMutexCreate()) {}
    ~cStreamList() {
        // The thread locks the mutex on every pass, so it has to be gone before the mutex is
        // destroyed.
        StopThread();
        IOSMutexDestroy(mMutex);
    }
    cStreamList(const cStreamList&) = delete;
    cStreamList& operator=(const cStreamList&) = delete;

    void Lock() { IOSMutexLock(mMutex); }
    void Unlock() { IOSMutexUnlock(mMutex); }

    // Callers hold the lock for the three below.
    void Push(IOSFileStream* handle) {
        handle->next = mHead;
        mHead = handle;
    }
    void Unlink(IOSFileStream* handle) {
        // Walks the pointers that lead to each handle rather than the handles, so removing the
        // head needs no special case. A handle that is not in the list changes nothing.
        for (IOSFileStream** link = &mHead; *link != nullptr; link = &(*link)->next) {
            if (*link == handle) {
                *link = handle->next;
                handle->next = nullptr;
                return;
            }
        }
    }
    IOSFileStream* Head() const { return mHead; }

    void StartThread(void (*entry)(void*)) {
        // A second start while the thread runs does nothing. If starting fails the pointer stays
        // null, and a later call tries again.
        if (mThread == nullptr) {
            // Lowest class: the closest to the default attributes of a
            // plain background thread.
            mThread = StartWorkerThread(entry, this, "FileStream", kThreadClassLowest);
        }
    }
    void StopThread() {
        if (mThread != nullptr) {
            // No wake semaphore is needed, because the loop only sleeps briefly between checks of
            // the stop request. The caller must not hold the list lock: the thread may be waiting
            // for it and could then never finish.
            StopWorkerThread(mThread);
            mThread = nullptr;
        }
    }
    bool ThreadRunning() const { return mThread != nullptr; }

private:
    IOSMutex* mMutex;
    IOSFileStream* mHead = nullptr;
    IOSWorkerThread* mThread = nullptr;
};

// Built on first use. Its destructor at program exit also stops a thread that is still running.
cStreamList& StreamList() {
    static cStreamList list;
    return list;
}

class cStreamListLock {
public:
    cStreamListLock() : mList(StreamList()) { mList.Lock(); }
    ~cStreamListLock() { mList.Unlock(); }
    cStreamListLock(const cStreamListLock&) = delete;
    cStreamListLock& operator=(const cStreamListLock&) = delete;

private:
    cStreamList& mList;
};

int32_t ShortReadResult(std::FILE* file) {
    // Must follow the short fread directly, because a seek would clear the end-of-file mark that
    // separates the two results.
    return std::feof(file) ? kFileResultEndOfFile : kFileResultIoError;
}

// Moves at most one chunk of the handle's pending read into its buffer.
// Caller holds the stream-list lock.
void ReadPendingChunk(IOSFileStream& stream, int32_t chunkBytes) {
    // For a read of 150000 bytes the thread takes 61440, 61440 and 27120 in three passes, while a
    // waiting caller takes 102400 and 47600. A length of zero asks for nothing, is not short, and
    // ends in the second branch.
    const int32_t wanted = std::min(stream.pendingLength, chunkBytes);
    const size_t delivered =
        std::fread(stream.pendingBuffer, 1, static_cast<size_t>(wanted), stream.file.get());
    if (delivered < static_cast<size_t>(wanted)) {
        // Nothing more will come: the read ends here, and the rest of the
        // buffer keeps its old contents.
        stream.streamResult = ShortReadResult(stream.file.get());
        stream.pendingBuffer = nullptr;
        stream.pendingLength = 0;
    } else if (stream.pendingLength <= chunkBytes) {
        // The last chunk, including one that exactly fills chunkBytes, ends the read now instead
        // of leaving an empty one for the next pass.
        stream.pendingBuffer = nullptr;
        stream.pendingLength = 0;
    } else {
        stream.pendingBuffer += chunkBytes;
        stream.pendingLength -= chunkBytes;
    }
}

void ServeStreamedReads() {
    // Held for the whole walk, so no handle can be unlinked and freed under the loop:
    // CloseFileStream needs the same lock. Each pending handle advances by one chunk per pass, so
    // a long read does not hold back the others.
    cStreamListLock lock;
    for (IOSFileStream* stream = StreamList().Head(); stream != nullptr; stream = stream->next) {
        if (stream->pendingBuffer != nullptr) {
            PauseStreamingThread();
            ReadPendingChunk(*stream, kThreadChunkBytes);
        }
    }
}

void FileStreamThread(void*) {
    while (!IsWorkerStopRequested()) {
        ServeStreamedReads();
        SleepMicroseconds(kThreadPauseMicroseconds);
    }
}

const char* OpenModeText(int32_t mode) {
    switch (mode) {
        case kFileModeWrite:
            return "wb";
        case kFileModeUpdate:
            return "rb+";
        default:
            return "rb";
    }
}

std::FILE* OpenFile(const std::string& path, int32_t mode) {
    // Only these modes may create a file, and fopen does not create a missing folder.
    if (mode == kFileModeWrite || mode == kFileModeUpdate) {
        EnsureDocumentsFolder();
    }
    std::FILE* file = std::fopen(path.c_str(), OpenModeText(mode));
    if (file == nullptr && mode == kFileModeUpdate) {
        // "rb+" keeps the contents but fails when the file does not exist, so an update falls back
        // to creating an empty one that can also be read.
        file = std::fopen(path.c_str(), "wb+");
    }
    return file;
}

}  // namespace

std::string MakeDocumentsPath() { return GetDocumentsFolder(); }

std::string MakeDocumentsPath(std::string_view name) {
    return JoinFolderPath(GetDocumentsFolder(), name);
}

std::string MakeFilePath(int32_t location, std::string_view name, int32_t mode) {
    // The mode can override the location: writing and updating go to the documents folder even
    // when another location is asked for. Plain and streamed reads elsewhere come from the bundle.
    if (location == kFileLocationDocuments || mode == kFileModeWrite || mode == kFileModeUpdate) {
        return MakeDocumentsPath(name);
    }
    return JoinFolderPath(GetBundleFolder(), name);
}

int32_t OpenFileStream(int32_t location, IOSFileStream** handle, std::string_view name,
                       int32_t mode) {
    // Refused before any file is touched. On every failure *handle keeps its old value.
    if (mode < kFileModeRead || mode > kFileModeStreamed || IsFaultInjected(eFileFault::Open)) {
        return kFileResultCannotOpen;
    }
    std::FILE* file = OpenFile(MakeFilePath(location, name, mode), mode);
    if (file == nullptr) {
        return kFileResultCannotOpen;
    }
    auto stream = std::make_unique<IOSFileStream>();
    stream->file.reset(file);
    if (mode == kFileModeStreamed) {
        // The background thread may be walking the list at this moment, so the handle is added
        // under the lock.
        cStreamListLock lock;
        stream->streamed = true;
        StreamList().Push(stream.get());
    }
    *handle = stream.release();
    return kFileResultOk;
}

int32_t WaitFileStreamRead(IOSFileStream* handle) {
    cStreamListLock lock;
    // Each turn either shortens the read or clears the buffer, so the loop ends even at end of
    // file. The return value is OK in both cases; GetFileStreamResult tells how the read went. A
    // plain handle has no pending buffer and returns at once.
    while (handle->pendingBuffer != nullptr) {
        ReadPendingChunk(*handle, kWaitChunkBytes);
    }
    return kFileResultOk;
}

bool IsFileStreamReadPending(IOSFileStream* handle) {
    cStreamListLock lock;
    return handle->pendingBuffer != nullptr;
}

int32_t GetFileStreamResult(IOSFileStream* handle) {
    // Held across the wait and the return, so that another thread cannot queue a new read in
    // between and reset the result.
    cStreamListLock lock;
    WaitFileStreamRead(handle);
    return handle->streamResult;
}

int32_t SeekFileStream(IOSFileStream* handle, int64_t offset) {
    // The pending read uses the same file position, so moving it earlier would make the remaining
    // chunks come from the wrong place.
    if (handle->streamed) {
        WaitFileStreamRead(handle);
    }
    return fseeko(handle->file.get(), static_cast<off_t>(offset), SEEK_SET) == 0
               ? kFileResultOk
               : kFileResultIoError;
}

int32_t ReadFileStream(IOSFileStream* handle, void* buffer, int32_t length) {
    if (handle->streamed) {
        cStreamListLock lock;
        WaitFileStreamRead(handle);
        // OK here means only that the read is queued. The lock taken above covers the wait and
        // these stores, so the thread never sees a new buffer with an old length.
        handle->pendingBuffer = static_cast<uint8_t*>(buffer);
        handle->pendingLength = length;
        handle->streamResult = kFileResultOk;
        return kFileResultOk;
    }
    const size_t wanted = static_cast<size_t>(length);
    // Blocks until done. After a short read the buffer holds the bytes that did arrive, but their
    // number is not reported.
    if (std::fread(buffer, 1, wanted, handle->file.get()) == wanted) {
        return kFileResultOk;
    }
    return ShortReadResult(handle->file.get());
}

int32_t WriteFileStream(IOSFileStream* handle, const void* data, int32_t length) {
    if (IsFaultInjected(eFileFault::Write)) return kFileResultIoError;
    const size_t wanted = static_cast<size_t>(length);
    std::FILE* file = handle->file.get();
    // Flushed here because a full disk would otherwise surface only at close,
    // which reports nothing, and a lost save would count as written.
    return std::fwrite(data, 1, wanted, file) == wanted && std::fflush(file) == 0
               ? kFileResultOk
               : kFileResultIoError;
}

int64_t GetFileStreamSize(IOSFileStream* handle) {
    // Measuring moves the file position, which a pending read still depends on.
    if (handle->streamed) {
        WaitFileStreamRead(handle);
    }
    std::FILE* file = handle->file.get();
    const off_t position = ftello(file);
    if (position < 0 || fseeko(file, 0, SEEK_END) != 0) {
        return -1;
    }
    const off_t size = ftello(file);
    // Puts the position back so the next read or write continues where it was.
    fseeko(file, position, SEEK_SET);
    return size;
}

int32_t CloseFileStream(IOSFileStream* handle) {
    // Declared before the lock, so it is destroyed after it: the handle leaves the list under the
    // lock, and only then is the file closed and the memory freed. The wait still writes into the
    // caller's buffer, which must outlive this call.
    std::unique_ptr<IOSFileStream> stream(handle);
    if (stream->streamed) {
        cStreamListLock lock;
        WaitFileStreamRead(handle);
        StreamList().Unlink(handle);
    }
    return kFileResultOk;
}

void StartFileStreamThread() { StreamList().StartThread(FileStreamThread); }

void StopFileStreamThread() { StreamList().StopThread(); }

bool IsFileStreamThreadRunning() { return StreamList().ThreadRunning(); }

int32_t DeleteDocumentsFile(int32_t /*location*/, std::string_view name) {
    const std::string path = MakeDocumentsPath(name);
    // A file that does not exist counts as a failure too.
    if (std::remove(path.c_str()) != 0) {
        std::fprintf(stderr, "couldn't delete prefs plist file: %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return kFileResultIoError;
    }
    return kFileResultOk;
}

int32_t SyncFileStream(IOSFileStream* handle) {
    if (IsFaultInjected(eFileFault::Sync)) return kFileResultIoError;
    std::FILE* file = handle->file.get();
    // The order matters: fflush hands the stdio buffer to the system, and fsync can only push out
    // what the system already has.
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0 ? kFileResultOk : kFileResultIoError;
}

int32_t RenameDocumentsFile(std::string_view from, std::string_view to) {
    const std::string fromPath = MakeDocumentsPath(from);
    const std::string toPath = MakeDocumentsPath(to);
    // The injected fault is tested first, so a simulated failure leaves both files untouched. A
    // real rename replaces an existing target in one step.
    if (IsFaultInjected(eFileFault::Rename) || std::rename(fromPath.c_str(), toPath.c_str()) != 0) {
        std::fprintf(stderr, "couldn't rename %s to %s: %s\n", fromPath.c_str(), toPath.c_str(),
                     std::strerror(errno));
        return kFileResultIoError;
    }
    // The new name lives in the folder's entries; without this a power loss
    // may bring the old file back. The rename itself has happened already.
    const int folder = open(MakeDocumentsPath().c_str(), O_RDONLY | O_DIRECTORY);
    // Failing to open or sync the folder does not change the result.
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return kFileResultOk;
}

void SetFileFault(eFileFault fault) { gFileFault = fault; }

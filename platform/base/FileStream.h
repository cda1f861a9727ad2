#pragma once
// The engine's file layer: files in the read-only bundle or the writable
// Documents folder, read, written and sought through IOSFileStream handles,
// with an optional streamed read that a background thread fills in chunks.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// One open file; owned by the caller from OpenFileStream to CloseFileStream.
struct IOSFileStream;

enum : int32_t {
    kFileLocationBundle = 0,
    kFileLocationDocuments = 1,
};

enum : int32_t {
    kFileModeRead = 0,
    kFileModeWrite = 1,     // create or truncate
    kFileModeUpdate = 2,    // read and write, created when missing
    kFileModeStreamed = 3,  // reads complete in the background
};

enum : int32_t {
    kFileResultOk = 0,
    kFileResultCannotOpen = 1,  // also an unknown mode
    kFileResultEndOfFile = 2,   // end of file before the length asked
    kFileResultIoError = 3,     // also a short write
};

// Files opened for writing always live in Documents, whatever the location.
std::string MakeFilePath(int32_t location, std::string_view name, int32_t mode);
std::string MakeDocumentsPath(std::string_view name);
// The Documents folder itself.
std::string MakeDocumentsPath();

// The handle is written only on success.
int32_t OpenFileStream(int32_t location, IOSFileStream** handle, std::string_view name,
                       int32_t mode);
int32_t SeekFileStream(IOSFileStream* handle, int64_t offset);
// On a streamed handle this only queues the read and returns 0; the buffer
// must stay valid until the read completes (WaitFileStreamRead, or any
// seek, size, close or next read on the handle).
int32_t ReadFileStream(IOSFileStream* handle, void* buffer, int32_t length);
int32_t WriteFileStream(IOSFileStream* handle, const void* data, int32_t length);
// Leaves the position where it was; -1 when the file cannot be sought.
int64_t GetFileStreamSize(IOSFileStream* handle);
int32_t CloseFileStream(IOSFileStream* handle);

int32_t WaitFileStreamRead(IOSFileStream* handle);
bool IsFileStreamReadPending(IOSFileStream* handle);
// Completes the pending streamed read, then tells how the last one ended:
// 0, or 2 / 3 when the file delivered fewer bytes than asked.
int32_t GetFileStreamResult(IOSFileStream* handle);

// The background reader; started once at wake-up, stopped and joined on
// shutdown. Call both from the main thread.
void StartFileStreamThread();
void StopFileStreamThread();
bool IsFileStreamThreadRunning();

// Runs the background reader for as long as it lives.
class cFileStreamThreadScope {
public:
    cFileStreamThreadScope() { StartFileStreamThread(); }
    ~cFileStreamThreadScope() { StopFileStreamThread(); }
    cFileStreamThreadScope(const cFileStreamThreadScope&) = delete;
    cFileStreamThreadScope& operator=(const cFileStreamThreadScope&) = delete;
};

// Removes Documents/<name>; the location is not used. 0, or 3 (logged).
int32_t DeleteDocumentsFile(int32_t location, std::string_view name);

// Pushes everything written so far through to the storage device, so a
// power loss after it cannot lose it; 0, or 3.
int32_t SyncFileStream(IOSFileStream* handle);

// Renames Documents/<from> over Documents/<to> in one step: a reader sees
// the old file or the new one, never a mix. 0, or 3 (logged).
int32_t RenameDocumentsFile(std::string_view from, std::string_view to);

// Test seam: while set, every operation of that kind fails the way the
// system reports it (errno EIO), so callers' failure paths can be run.
enum class eFileFault : int32_t { None, Open, Write, Sync, Rename };
void SetFileFault(eFileFault fault);

struct sFileStreamCloser {
    void operator()(IOSFileStream* handle) const { CloseFileStream(handle); }
};
using FileStreamPtr = std::unique_ptr<IOSFileStream, sFileStreamCloser>;

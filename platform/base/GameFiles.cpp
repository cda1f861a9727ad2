/*
 * Opens, reads, writes and replaces game files by name on top of the FileStream calls, turning
 * their result codes into null, 0 or false. One atomic location, shared by the whole process,
 * decides where plain reads look. Opens for update and creates ignore it and go to Documents.
 */
#include "platform/base/GameFiles.h"

#include <atomic>

namespace {

// Set by the save game on the main thread, read by loader threads.
std::atomic<int32_t> gReadLocation{kFileLocationBundle};

}  // namespace

void UseDocumentsForReads() { gReadLocation = kFileLocationDocuments; }

void UseBundleForReads() { gReadLocation = kFileLocationBundle; }

int32_t GetReadLocation() { return gReadLocation; }

// Only the update bit is tested: flags 0x3 open for update, 0x1 for reading from the current
// location.
IOSFileStream* GameFileOpen(std::string_view name, int32_t flags) {
    IOSFileStream* handle = nullptr;
    const int32_t result =
        (flags & kGameFileForUpdate) != 0
            ? OpenFileStream(kFileLocationDocuments, &handle, name, kFileModeUpdate)
            : OpenFileStream(gReadLocation, &handle, name, kFileModeRead);
    return result == kFileResultOk ? handle : nullptr;
}

int64_t GameFileSize(IOSFileStream* handle) { return GetFileStreamSize(handle); }

void GameFileClose(IOSFileStream* handle) { CloseFileStream(handle); }

// All or nothing: 16 bytes asked at offset 100 of a 110-byte file give 0, not 10. Seek and read
// share the handle's position, so two threads must not interleave on one handle.
int32_t GameFileRead(void* buffer, int32_t offset, int32_t length, IOSFileStream* handle) {
    if (SeekFileStream(handle, offset) != kFileResultOk) {
        return 0;
    }
    return ReadFileStream(handle, buffer, length) == kFileResultOk ? length : 0;
}

int32_t GameFileWrite(const void* data, int32_t offset, int32_t length, IOSFileStream* handle) {
    if (SeekFileStream(handle, offset) != kFileResultOk) {
        return 0;
    }
    return WriteFileStream(handle, data, length) == kFileResultOk ? length : 0;
}

IOSFileStream* GameFileCreate(std::string_view name) {
    IOSFileStream* handle = nullptr;
    return OpenFileStream(kFileLocationDocuments, &handle, name, kFileModeWrite) == kFileResultOk
               ? handle
               : nullptr;
}

bool GameFileSync(IOSFileStream* handle) { return SyncFileStream(handle) == kFileResultOk; }

bool GameFileReplace(std::string_view from, std::string_view to) {
    return RenameDocumentsFile(from, to) == kFileResultOk;
}

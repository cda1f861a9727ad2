#pragma once
// The engine's game-file functions: open by name for reading or for update,
// seek-and-read, seek-and-write, size and close. The engine never sees a
// path; reads come from the bundle or from Documents as ReadLocation says.

#include <cstdint>
#include <string_view>

#include "platform/base/FileStream.h"

enum : int32_t {
    kGameFileForUpdate = 0x2,  // GameFileOpen flag: read and write in Documents
};

// The save game switches reads to Documents around its own reads.
void UseDocumentsForReads();
void UseBundleForReads();
// kFileLocationBundle or kFileLocationDocuments.
int32_t GetReadLocation();

// Null when the file does not open.
IOSFileStream* GameFileOpen(std::string_view name, int32_t flags);
int64_t GameFileSize(IOSFileStream* handle);
void GameFileClose(IOSFileStream* handle);
// Both return the length when all of it was transferred at the offset,
// else 0 (also when the seek fails, so nothing lands at a wrong offset).
int32_t GameFileRead(void* buffer, int32_t offset, int32_t length, IOSFileStream* handle);
int32_t GameFileWrite(const void* data, int32_t offset, int32_t length, IOSFileStream* handle);

// Creates Documents/<name> for writing, emptying an existing one; null when
// it does not open.
IOSFileStream* GameFileCreate(std::string_view name);
// True once everything written through the handle has reached storage.
bool GameFileSync(IOSFileStream* handle);
// Puts Documents/<from> in the place of Documents/<to> in one step.
bool GameFileReplace(std::string_view from, std::string_view to);

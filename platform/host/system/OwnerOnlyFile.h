#pragma once
// Files that only their owner may read (mode 0600), replaced whole: the bytes
// go to a fresh owner-only file beside the target, which is synced and then
// renamed over the target, so a failure at any step (a full disk, a crash)
// leaves the previous file as it was, never a part of the new one.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// False when the new file could not be made, written, synced or renamed; the
// target is then untouched and no temporary file is left. The folder must
// exist.
bool ReplaceOwnerOnlyFile(const std::filesystem::path& file, std::string_view bytes);

enum class eOwnFileCreate : uint8_t {
    Created,
    Exists,  // another file was there first; it is left as it is
    Failed,
};

// The same for a file that must never be replaced once made: the complete
// file appears under its name only when nothing is there yet.
eOwnFileCreate CreateOwnerOnlyFile(const std::filesystem::path& file, std::string_view bytes);

enum class eOwnFileRead : uint8_t {
    Read,
    Missing,
    Failed,
    NotOwnerOnly,  // another user's file, or one others may reach; left unread
};

// Reads the whole file into bytes. A symbolic link at the name is not
// followed: it reads as Failed.
eOwnFileRead ReadOwnFile(const std::filesystem::path& file, std::string& bytes);

enum class eOwnFolder : uint8_t {
    Own,
    Missing,
    Refused,  // with a reason
};

// Whether an existing folder can keep owner-only files: it must be a folder
// of ours that nobody else may add names to or replace names in.
eOwnFolder CheckOwnFolder(const std::filesystem::path& folder, std::string& reason);

// Makes the folder with mode 0700 when missing (its parents with the usual
// modes), and narrows an existing folder of ours to 0700. False, with a
// reason, when it is not a folder afterwards or CheckOwnFolder refuses it.
bool EnsureOwnerOnlyFolder(const std::filesystem::path& folder, std::string& reason);
bool EnsureOwnerOnlyFolder(const std::filesystem::path& folder);

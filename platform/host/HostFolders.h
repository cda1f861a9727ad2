#pragma once
// The two folders the platform shell gives the game, set up on this host:
// the read-only data folder that stands in for the application bundle's
// resources, and the writable documents folder. main sets both from the
// command line before the game starts.

#include <string>
#include <string_view>

// "<XDG_DATA_HOME>/mvk/Documents", or "<HOME>/.local/share/mvk/Documents"
// when XDG_DATA_HOME is unset, empty or relative. Either may be null.
std::string DefaultDocumentsFolder(const char* xdgDataHome, const char* home);
// The same, from the process environment.
std::string DefaultDocumentsFolder();

void SetBundleFolder(std::string_view path);
// "." until set, so a bare run reads from the working directory.
std::string GetBundleFolder();

void SetDocumentsFolder(std::string_view path);
// DefaultDocumentsFolder() until set.
std::string GetDocumentsFolder();

// Creates the documents folder and its parents when missing; false when it
// cannot be created.
bool EnsureDocumentsFolder();

// The user's music folder: XDG_MUSIC_DIR of user-dirs.dirs in the config
// folder (xdgConfigHome when absolute, else <HOME>/.config), as "$HOME/..."
// or an absolute path; "<HOME>/Music" when it names none. Either may be
// null.
std::string DefaultMusicFolder(const char* xdgConfigHome, const char* home);
// The same, from the process environment.
std::string DefaultMusicFolder();

void SetMusicFolder(std::string_view path);
// DefaultMusicFolder() until set (the --music option).
std::string GetMusicFolder();

// Appends the name to the folder with one "/" between them; no second "/"
// when the folder already ends in one, and no "/" at all for an empty folder.
std::string JoinFolderPath(std::string_view folder, std::string_view name);

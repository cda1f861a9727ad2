#pragma once
// Finding and opening a UI library. A library is always opened by its full
// path, never by a bare name the dynamic loader would search for, and stays
// loaded for the life of the process: instances of it may be running
// anywhere, and its code must not vanish under them.

#include <filesystem>
#include <string>

#include "platform/host/vellum/VellumAbi.h"

// A UI library's file and the folder of its assets (fonts, pictures).
struct sVellumLibraryLocation {
    std::filesystem::path library;
    std::filesystem::path assets;
};

// The UI library "libApp.so" and its asset folder "AppAssets" beside the
// file that holds this code (the services library). On failure returns an
// empty location and sets error.
sVellumLibraryLocation AppLibraryBesideThisCode(std::string& error);

// Opens the library at an absolute path and checks that it offers the
// engine's interface version. On failure returns null and sets error to a
// message naming the library.
const VellumAppInterface* OpenVellumLibrary(const std::filesystem::path& library, std::string& error);

#pragma once
// A group of UI engines that run one UI library. The library is loaded by
// the first engine the group starts, once, whichever thread gets there
// first, and kept for the process; every engine is a fresh instance of it
// with its own state. The process's one group belongs to whoever starts the
// screens, which holds it for the life of the process.

#include <memory>
#include <mutex>
#include <string>

#include "platform/host/vellum/engine/AppLibrary.h"
#include "platform/host/vellum/engine/VellumEngine.h"

class cVellumEngineGroup {
public:
    cVellumEngineGroup(std::string name, sVellumLibraryLocation location);
    cVellumEngineGroup(const cVellumEngineGroup&) = delete;
    cVellumEngineGroup& operator=(const cVellumEngineGroup&) = delete;

    const std::string& Name() const { return mName; }
    const sVellumLibraryLocation& Location() const { return mLocation; }

    // Starts an engine at the start's entry point and route. On failure
    // (library missing or of another interface version, unknown entry
    // point, missing font asset) returns null and sets error.
    std::unique_ptr<cVellumEngine> StartEngine(const sVellumEngineStart& start, std::string& error);

private:
    const VellumAppInterface* Library(std::string& error);

    std::string mName;
    sVellumLibraryLocation mLocation;
    std::once_flag mLoadOnce;
    const VellumAppInterface* mLibrary = nullptr;
    std::string mLoadError;
};

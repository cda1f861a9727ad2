/*
 * Loads the UI library on first use and starts engines from it, handing each the same interface
 * and asset folder.
 */
#include "platform/host/vellum/engine/VellumEngineGroup.h"

cVellumEngineGroup::cVellumEngineGroup(std::string name, sVellumLibraryLocation location)
    : mName(std::move(name)), mLocation(std::move(location)) {}

const VellumAppInterface* cVellumEngineGroup::Library(std::string& error) {
    // A failed load is remembered too: it is not tried again, and later starts get the same stored
    // message.
    std::call_once(mLoadOnce, [this] { mLibrary = OpenVellumLibrary(mLocation.library, mLoadError); });
    if (mLibrary == nullptr) error = mLoadError;
    return mLibrary;
}

std::unique_ptr<cVellumEngine> cVellumEngineGroup::StartEngine(const sVellumEngineStart& start, std::string& error) {
    const VellumAppInterface* library = Library(error);
    if (library == nullptr) return nullptr;
    return cVellumEngine::Start(*library, mLocation.assets.string(), start, error);
}

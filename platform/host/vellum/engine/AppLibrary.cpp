/*
 * Locates the UI library next to the binary this code is linked into, and opens a library by
 * absolute path. The two functions are independent: the first only computes paths and does not
 * test that they exist, so a missing library shows up as a dlopen failure in the second. Both
 * report failure through the error string as well as an empty or null result.
 */
#include "platform/host/vellum/engine/AppLibrary.h"

#include <dlfcn.h>

namespace {

constexpr const char* kAppLibraryFile = "libApp.so";
constexpr const char* kAppAssetFolder = "AppAssets";

}  // namespace

sVellumLibraryLocation AppLibraryBesideThisCode(std::string& error) {
    Dl_info info{};
    // The function's own address serves as the probe: dladdr names the loaded file that contains
    // it, which need not be the main executable.
    if (dladdr(reinterpret_cast<const void*>(&AppLibraryBesideThisCode), &info) == 0 ||
        info.dli_fname == nullptr) {
        error = "cannot tell which file holds the UI engine, so the UI library cannot be found";
        return {};
    }
    std::error_code failure;
    // Symbolic links are resolved first, so the folder is that of the real file: a link /a/libx.so
    // to /b/libx.so yields /b/libApp.so. A plain absolute path is the fallback.
    std::filesystem::path file = std::filesystem::weakly_canonical(info.dli_fname, failure);
    if (failure) file = std::filesystem::absolute(info.dli_fname, failure);
    if (failure) {
        error = std::string("cannot resolve the path of ") + info.dli_fname;
        return {};
    }
    const std::filesystem::path folder = file.parent_path();
    return {folder / kAppLibraryFile, folder / kAppAssetFolder};
}

const VellumAppInterface* OpenVellumLibrary(const std::filesystem::path& library, std::string& error) {
    const std::string name = library.string();
    if (!library.is_absolute()) {
        error = "UI library path \"" + name + "\" is not absolute";
        return nullptr;
    }
    // Never closed: the library stays for the life of the process.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = "cannot load the UI library " + name + ": " + (reason ? reason : "unknown reason");
        return nullptr;
    }
    const auto entry =
        reinterpret_cast<VellumAppInterfaceFunction>(dlsym(handle, VELLUM_APP_INTERFACE_SYMBOL));
    if (entry == nullptr) {
        error = "the UI library " + name + " has no " VELLUM_APP_INTERFACE_SYMBOL;
        return nullptr;
    }
    const VellumAppInterface* api = entry();
    // The version must match exactly, while a table larger than the one known here is accepted.
    // The null test comes first because the others read through the pointer.
    if (api == nullptr || api->abiVersion != VELLUM_ABI_VERSION || api->size < sizeof(VellumAppInterface)) {
        error = "the UI library " + name + " offers interface version " +
                (api ? std::to_string(api->abiVersion) : std::string("none")) + ", the engine needs " +
                std::to_string(VELLUM_ABI_VERSION);
        return nullptr;
    }
    return api;
}

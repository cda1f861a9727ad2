#pragma once
// What makes a UI library: its entry points, and the C interface the engine
// loads, which turns the engine's calls into calls on a fresh App instance.
// Nothing thrown inside the library leaves it: a failure is logged and the
// call ends as if it did nothing.
//
// A UI library names its entry points once, in one source file:
//
//   const sUiEntryPoint kEntryPoints[] = {{"main", &RunMain}};
//   VELLUM_UI_LIBRARY(kEntryPoints)

#include <span>

#include "platform/host/vellum/VellumAbi.h"
#include "platform/host/vellum/app/AppInstance.h"

struct sUiEntryPoint {
    const char* name;
    // Starts the library in the fresh instance, typically with Run(root).
    void (*run)(cAppInstance& app);
};

// The engine's start call for a library with these entry points.
void* StartUiLibrary(std::span<const sUiEntryPoint> entryPoints, const VellumEngineCalls* calls,
                     const VellumStartInfo* info, char* error, size_t errorCapacity);
// The library's table around its start call.
VellumAppInterface MakeUiLibraryInterface(void* (*start)(const VellumEngineCalls*, const VellumStartInfo*, char*,
                                                         size_t));

#define VELLUM_UI_LIBRARY(entryPoints)                                                                  \
    namespace {                                                                                         \
    void* VellumStartThisLibrary(const VellumEngineCalls* calls, const VellumStartInfo* info, char* error, \
                                 size_t errorCapacity) {                                                 \
        return StartUiLibrary(entryPoints, calls, info, error, errorCapacity);                          \
    }                                                                                                   \
    }                                                                                                   \
    extern "C" __attribute__((visibility("default"))) const VellumAppInterface* VellumGetAppInterface(void) { \
        static const ::VellumAppInterface table = MakeUiLibraryInterface(&VellumStartThisLibrary);       \
        return &table;                                                                                  \
    }

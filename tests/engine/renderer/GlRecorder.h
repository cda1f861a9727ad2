#pragma once
// A GL dispatch table that records every call (name and arguments as text)
// and forwards it to the real GL. One recorder is in force at a time, from
// construction to destruction.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/renderer/GlDispatch.h"

struct sGlCall {
    std::string name;
    std::vector<std::string> args;

    int64_t Int(size_t index) const;
    double Float(size_t index) const;
};

class cGlRecorder {
public:
    cGlRecorder();
    ~cGlRecorder();
    cGlRecorder(const cGlRecorder&) = delete;
    cGlRecorder& operator=(const cGlRecorder&) = delete;

    const std::vector<sGlCall>& Calls() const { return mCalls; }
    std::vector<sGlCall> CallsNamed(std::string_view name) const;
    size_t Count(std::string_view name) const;
    void Clear() { mCalls.clear(); }

    // Used by the recording table.
    void Add(sGlCall call) { mCalls.push_back(std::move(call)); }

private:
    sGlDispatch mTable;
    std::vector<sGlCall> mCalls;
    cGlDispatchScope mScope;
};

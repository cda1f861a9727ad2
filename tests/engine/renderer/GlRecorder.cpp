/*
 * Recording entries are captureless lambdas, so they reach the recorder through the file-wide
 * gActive pointer, which the constructor sets and the destructor clears. Each entry stores its
 * arguments as text before it calls the real GL function. Tests then query that log by name and
 * parse the text back into numbers.
 */
#include "tests/engine/renderer/GlRecorder.h"

#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace {

cGlRecorder* gActive = nullptr;

template <class T>
std::string ArgText(T value) {
    if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        return value != nullptr ? std::string(value) : std::string("null");
    } else if constexpr (std::is_pointer_v<T>) {
        char text[32];
        std::snprintf(text, sizeof text, "%p", static_cast<const void*>(value));
        return text;
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        // Nine significant digits are enough for a float to come back unchanged through
        // sGlCall::Float.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
        return text;
    } else {
        // GL enums arrive as integers and are stored in decimal: GL_TEXTURE_2D (0x0DE1) becomes
        // "3553".
        return std::to_string(static_cast<int64_t>(value));
    }
}

template <class... A>
void Record(const char* name, A... args) {
    if (gActive != nullptr) {
        gActive->Add({name, {ArgText(args)...}});
    }
}

sGlDispatch MakeRecordingTable() {
    sGlDispatch table{};
#define MVK_GL_RECORD(fn)                                \
    table.fn = [](auto... args) -> decltype(auto) {      \
        Record(#fn, args...);                            \
        return RealGlDispatch().fn(args...);             \
    };
    MVK_GL_DISPATCH_FUNCTIONS(MVK_GL_RECORD)
#undef MVK_GL_RECORD
    return table;
}

}  // namespace

// A bad index throws from at(), while text that isn't a decimal number, such as "null", yields 0.
int64_t sGlCall::Int(size_t index) const { return std::strtoll(args.at(index).c_str(), nullptr, 10); }

double sGlCall::Float(size_t index) const { return std::strtod(args.at(index).c_str(), nullptr); }

// Members initialise in declaration order, so mTable is filled before mScope receives it.
cGlRecorder::cGlRecorder() : mTable(MakeRecordingTable()), mScope(mTable) { gActive = this; }

cGlRecorder::~cGlRecorder() { gActive = nullptr; }

std::vector<sGlCall> cGlRecorder::CallsNamed(std::string_view name) const {
    std::vector<sGlCall> out;
    for (const sGlCall& call : mCalls) {
        if (call.name == name) {
            out.push_back(call);
        }
    }
    return out;
}

size_t cGlRecorder::Count(std::string_view name) const {
    size_t n = 0;
    for (const sGlCall& call : mCalls) {
        n += call.name == name ? 1 : 0;
    }
    return n;
}

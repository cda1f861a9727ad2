#include "platform/ios/ShellLog.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

void ShellLog(const char* format, ...) {
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    std::string_view text(line);
    while (text.ends_with('\n')) text.remove_suffix(1);
    std::fprintf(stderr, "mvk: %.*s\n", static_cast<int>(text.size()), text.data());
}

#include "tools/sampledata/GestureWriter.h"

bool ConvertGestureText(std::string_view, std::vector<uint8_t>& out, std::string*) {
    out.clear();
    return true;
}

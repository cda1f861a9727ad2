#include "tools/sampledata/PvrtcWriter.h"

// Placeholder body until the encoder is built.
bool EncodePvrtc4(std::span<const uint8_t>, uint32_t, uint32_t, std::vector<uint8_t>&, std::string* error) {
    if (error) *error = "not built";
    return false;
}

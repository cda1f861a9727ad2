#include "platform/ios/PvrtcDecoder.h"

// Placeholder body until the decoder is built.
bool DecodePVRTC(std::span<const uint8_t>, bool, int32_t, int32_t, std::span<uint8_t>) { return false; }

#pragma once
// Software decoding of PVRTC 1 (2 and 4 bits per pixel) into RGBA8888, for
// GPUs that cannot sample it.

#include <cstdint>
#include <span>

// Decodes width x height pixels (sides powers of two) into destination, which
// holds width x height x 4 bytes, rows from the top, R, G, B, A. False, with
// destination untouched, when the sides are not powers of two, the source is
// shorter than the block grid or the destination is too small.
bool DecodePVRTC(std::span<const uint8_t> source, bool twoBpp, int32_t width, int32_t height,
                 std::span<uint8_t> destination);

#pragma once
// Writes the ped sprite animation table (little-endian): u16 the number of
// animation slots (550, not read by the game), 550 u16 record positions in
// 4-byte units from the table start, then the records, each at a 4-byte
// boundary. A record is u16 frame count, s16 speed, s16 angle offset, byte
// flags (bit 0 hold the last frame, bits 4-7 colour kind), byte layers per
// frame, then per frame and layer 12 bytes: u16 texture id, byte pivot x,
// byte pivot y, u16 u, u16 v, u16 width, u16 height. Animations the source
// leaves out point at one shared record of no frames and no layers.
// Source lines:
//
//     animation 3 layers 2 speed 128 angle 0 kind 1 hold   # "hold" optional
//     also 5 280                     # more numbers sharing the record
//     frame
//     layer 34 32 32 0 0 16 24       # texture pivot-x pivot-y u v width height
//     layer 35 32 32 0 0 16 24
//
// "animation" takes a number 0..549 (each once), layers 1..6, a speed and an
// angle of -32768..32767 and a colour kind 0..3; every "frame" that follows
// has exactly that many "layer" lines. "also" lines anywhere in the
// animation's block name further numbers whose positions point at the same
// record, so that many numbers can share one pose without copies of it;
// every number is given once, by "animation" or by "also". Blank lines and
// everything after '#' are skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t kPedSpriteAnimationSlots = 550;
inline constexpr uint32_t kPedSpriteMaxLayers = 6;

bool ConvertPedSpriteText(std::string_view text, std::vector<uint8_t>& out, std::string* error);

#pragma once
// The vehicles of the package from one readable source: the vehicle
// information resource (a u32 record count, then 312-byte records), the
// vehicle colour table (26 entries of 32 bytes, the 15-bit display value at
// +12) and one drawable model per record, a body box of the record's size
// on its wheels, with a panel on a node of its own for each part the
// record names.
//
//     textures body=<file|id> wheels=<file|id> [paint=<file|id>]
//     colour <n> <display value>             # n 0..25, every one given
//     vehicle <n> category=0 colours=0-11,14 size=0.9,2.2,0.7 wheels=4 ...
//
// Vehicles are numbered from 0 in order. A field is name=value, a list of
// values separated by commas where the field has several. Fields and their
// record offsets (lengths in world units, shares and factors as fractions,
// angles in degrees, times in seconds; all 4.12 unless said). For every
// vehicle:
//
//     category (u16 at 0), colours (u32 at 4: numbers 0..24 and ranges),
//     size (3 x i16 at 40: the half-sizes x across, y along, z up),
//     centre (3 x i16 at 46), drag (i16 at 62), mass (i32 at 80),
//     sound (u8 at 140), radio (u8 at 141), flags (u16 at 142, a number),
//     doors (4 x i8 at 148, model nodes 1..9, default -1), seat0 .. seat3
//     (2 x i32 at 152 + 8s), rooflight, rearlight, frontlight (3 x i32 at
//     184, 196, 208), exit0 .. exit3 (3 x i32 at 220 + 12i), seats (i32 at
//     268, a count), boot (i8 at 272, default -1), bootcontents (i8 at 274,
//     default -1).
//
// A part's node hangs from the body at the part's hinge (a door's front
// edge on its side, doors 0 and 2 on the left, 0 and 1 in front; the boot
// lid's front edge on the body's top at the back) and carries its panel;
// nodes between that no part takes stay empty, as what lies in the boot
// does.
//
// The offsets between 52 and 139 mean one thing to a boat (category 2 or
// 3) and another to a vehicle on wheels, so each takes only its own. On
// wheels:
//
//     driveshare (i16 at 52), brakeshare (54), wheelradius (56), axles
//     (2 x i16 at 58: front and rear y), frontskid (2 x i16 at 64),
//     rearskid (2 x i16 at 68), grip (72), enginebrake (74), gears (u8 at
//     76, a count), topspeed (u16 at 78, mph), brakeforce (i32 at 84),
//     rampgrip (2 x i32 at 88), steering (3 x i32 at 96: range, rate,
//     fade), torque (108), revs (112), sway (6 x i32 at 116).
//
// A boat:
//
//     buoyancy (i16 at 52), damping (i16 at 54: of the rise and fall),
//     wakeoffset (i16 at 60: the bow wake's distance ahead), sidedrag
//     (4 x i16 at 64: bow along, bow across, stern along, stern across),
//     handbrake (the same four's factors while braking: i16 at 56, i32 at
//     84, i32 at 92, i16 at 72), thrust (i32 at 88, per rev), rudder (3 x
//     i32 at 96: range, rate per frame, loss per mph), risetime (i32 at
//     108: from no revs to the top), toprevs (i32 at 112).
//
// wheels (0, 2 or 4; default 4, a boat 0) shapes only the model, and so
// does gun (3 values: the pivot across, along and up on the body): a node
// tagged 9 after the parts' nodes, hung from the body there, carrying a
// barrel that reaches ahead, for the vehicles whose gun the game turns and
// fires from that node. With a paint texture (MakeVehiclePaintTexture of
// the same source) a model's body is one box per colour variant, shown by
// that variant's mask bit alone and painted with its colour, so a vehicle
// is drawn in the colour it has; without one the body is one box of the
// body texture in every variant. The
// record's model id (u16 at 2) is the id its model gets. Numbers may be
// decimal or 0x hex.
// Blank lines and everything after '#' are skipped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sampledata/SourceText.h"

inline constexpr uint32_t kVehicleRecordSize = 312;
inline constexpr uint32_t kVehicleColourCount = 26;
inline constexpr uint32_t kVehicleColourSize = 32;
// The paint texture: colour c at texel (c % columns, c / columns).
inline constexpr uint32_t kVehiclePaintColumns = 8;
inline constexpr uint32_t kVehiclePaintRows = 4;

struct sVehicleResourceIds {
    uint16_t info = 0;
    uint16_t colours = 0;
    uint16_t firstModel = 0;
    uint16_t modelCount = 0;
};

// Appends the information resource, the colour table and the models to
// resources, the first of them at id resources.size(). textures turns the
// source files of earlier "texture" lines into their ids. False, with the
// line at fault in error when given, on a malformed source.
bool AppendVehicleResources(std::string_view text, const tResourceLookup& textures,
                            std::vector<std::vector<uint8_t>>& resources, sVehicleResourceIds& ids,
                            std::string* error);

// The paint texture of a vehicles source: one texel per colour of its
// "colour" lines (every one of 0..25 given), an rgb565 texture; the other
// lines are not read. False, with the line at fault, on a malformed source.
bool MakeVehiclePaintTexture(std::string_view text, std::vector<uint8_t>& out, std::string* error);

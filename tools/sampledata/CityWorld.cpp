/*
 * Builds the world file of the sample city from its plan, its scene and a text source.
 * MakeCitySectors cuts the colliding faces at the sector edges, sorts faces, boxes, placements and
 * the rest into one list per sector, and encodes each list as a block of its sector.
 * EncodeCityWorld calls it first, then adds the node blocks, and only after that merges the
 * sectors of the text, which may fill just those blocks that the city does not write. Positions
 * stay in plan units while things are sorted, and become world positions in fixed point as the
 * records are made.
 */
#include "tools/sampledata/CityWorld.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/sampledata/CityAttractors.h"
#include "tools/sampledata/CityNodes.h"
#include "tools/sampledata/CityProps.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr double kSectorSide = 50;
constexpr double kSectorMinX = -3500;
constexpr double kSectorMinY = -2500;
constexpr double kWaterCell = kSectorSide / kWaterMapSide;
// World lengths are stored as whole steps of 1/4096, so 1.5 units become 6144. An int32_t
// therefore reaches a little under 524288 units either way.
constexpr double kFixedOne = 4096;
// Faces a mesh takes at most: four corners each stay within its 256.
constexpr size_t kFacesPerMesh = 64;

// floor, not a plain cast, keeps points below the grid's origin out of column 0: world x -3510
// gives -0.2, hence column -1. A point on an edge belongs to the sector above it, so x -3450 is in
// column 1.
int32_t SectorColumn(double worldX) { return static_cast<int32_t>(std::floor((worldX - kSectorMinX) / kSectorSide)); }
int32_t SectorRow(double worldY) { return static_cast<int32_t>(std::floor((worldY - kSectorMinY) / kSectorSide)); }

// The sector's water map: a cell is water where the plan's surface at its
// centre is. The surface keeps to the cells of the plan's break grid, so
// each of those the sector reaches is asked once; but a slipway's ground is
// awash only up its slope, so its cells are asked each.
std::vector<uint8_t> SectorWaterMap(const cCityPlan& plan, int32_t sectorColumn, int32_t sectorRow) {
    // Cells start dry and are only ever switched to water, so whatever the loops skip stays dry.
    std::vector<uint8_t> water = DryWaterMap();
    // The sector's low corner in plan units. This takes plan and world to differ by a shift alone,
    // with no scaling or turning, as the cut edges in MakeCitySectors do too.
    const double cornerX = kSectorMinX + sectorColumn * kSectorSide - plan.WorldX(0);
    const double cornerY = kSectorMinY + sectorRow * kSectorSide - plan.WorldY(0);
    const std::vector<double>& xs = plan.BreaksX();
    const std::vector<double>& ys = plan.BreaksY();
    // Counts the breaks at or below v, which numbers the span v lies in. With breaks 0, 10 and 20,
    // both 10 and 15 give 2, while 9.9 gives 1, so a point on a break belongs to the span that
    // starts there.
    const auto spanOf = [](const std::vector<double>& breaks, double v) {
        return std::upper_bound(breaks.begin(), breaks.end(), v) - breaks.begin();
    };
    const auto firstX = spanOf(xs, cornerX);
    const auto firstY = spanOf(ys, cornerY);
    // Both end spans count, hence the 1: a sector reaching from span 3 to span 5 touches three.
    const auto spansX = spanOf(xs, cornerX + kSectorSide) - firstX + 1;
    const auto spansY = spanOf(ys, cornerY + kSectorSide) - firstY + 1;
    // One remembered answer for each pair of spans, row by row: -1 not asked yet, 0 dry, 1 wet, 2
    // ask again for each cell.
    std::vector<int8_t> wet(static_cast<size_t>(spansX * spansY), -1);
    for (int32_t row = 0; row < kWaterMapSide; ++row) {
        const double y = cornerY + (row + 0.5) * kWaterCell;
        const auto spanY = spanOf(ys, y) - firstY;
        for (int32_t column = 0; column < kWaterMapSide; ++column) {
            const double x = cornerX + (column + 0.5) * kWaterCell;
            // A border sector can reach past the plan. Its cells out there are left dry, and the
            // plan is not asked about them.
            if (!plan.Extent().Contains(x, y)) continue;
            constexpr int8_t kEachCell = 2;
            // A reference, so that the answer stored below is found by the next cell in the same
            // span.
            int8_t& known = wet[static_cast<size_t>(spanY * spansX + (spanOf(xs, x) - firstX))];
            bool cellWet = known == 1;
            if (known < 0 || known == kEachCell) {
                const sSurfaceAt at = plan.SurfaceAt(x, y);
                cellWet = at.Wet();
                // On a slipway the answer holds for this one cell, so the entry becomes 2 and the
                // next cell asks the plan afresh.
                known = at.slipway >= 0 ? kEachCell : static_cast<int8_t>(cellWet ? 1 : 0);
            }
            if (cellWet) SetWaterCell(water, column, row);
        }
    }
    return water;
}

}  // namespace

// Appends one sector for each cell of the rectangle the plan covers, row by row from the lowest,
// even where nothing stands. When a collision block fails to encode, the sectors finished before
// it remain in the list.
bool MakeCitySectors(const cCityPlan& plan, const sCityScene& scene, std::vector<sWorldSector>& sectors,
                     std::string* error) {
    const int32_t column0 = SectorColumn(plan.WorldX(0));
    const int32_t row0 = SectorRow(plan.WorldY(0));
    // The 0.001 stops a plan that ends right on a sector edge from opening an empty sector beyond
    // it: an end at world x -3400 gives 99.999 / 50, so column 1 and not 2.
    const int32_t column1 = SectorColumn(plan.WorldX(plan.Width()) - 0.001);
    const int32_t row1 = SectorRow(plan.WorldY(plan.Depth()) - 0.001);
    const int32_t columns = column1 - column0 + 1;
    const int32_t rows = row1 - row0 + 1;

    // Sector edges in plan units.
    std::vector<double> xCuts, yCuts;
    // Only the edges between sectors are cuts. Columns 3 to 5 give two, at the low edges of
    // columns 4 and 5.
    for (int32_t c = column0 + 1; c <= column1; ++c) xCuts.push_back(kSectorMinX + c * kSectorSide - plan.WorldX(0));
    for (int32_t r = row0 + 1; r <= row1; ++r) yCuts.push_back(kSectorMinY + r * kSectorSide - plan.WorldY(0));

    std::vector<std::vector<sCityFace>> faces(static_cast<size_t>(columns * rows));
    std::vector<sCityFace> pieces;
    for (const sCityFace& face : scene.faces) {
        if (!face.Collides()) continue;
        pieces.clear();
        // Cutting has to come before sorting: a whole face could span several sectors, while a
        // piece belongs to one. Its centre picks the sector, as its corners may lie on an edge
        // shared with the neighbour.
        CutFace(face, xCuts, yCuts, pieces);
        for (const sCityFace& piece : pieces) {
            const sCityVec centre = FaceCentre(piece);
            // The clamp keeps the index within the lists: a piece centred outside the city's
            // rectangle goes to the nearest border sector. The placements below are clamped for
            // the same reason.
            const int32_t c = std::clamp(SectorColumn(plan.WorldX(centre.x)), column0, column1) - column0;
            const int32_t r = std::clamp(SectorRow(plan.WorldY(centre.y)), row0, row1) - row0;
            faces[static_cast<size_t>(r * columns + c)].push_back(piece);
        }
    }

    // Rounds to the nearest step, where a cast would pull positions on both sides of zero towards
    // it.
    const auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * kFixedOne)); };

    // Boxes and cylinders go to every sector their footprint overlaps: the
    // queries look only at the sector under the point they ask about.
    std::vector<std::vector<sCollisionBox>> boxes(faces.size());
    std::vector<std::vector<sCollisionCylinder>> cylinders(faces.size());
    // Visits the sectors a plan rectangle overlaps, with the range cut to the city. A box ending
    // at world x -3450 stays in column 0 thanks to the 0.001. A rectangle wholly outside leaves
    // the first index above the last, so nothing is visited.
    const auto eachSector = [&](double minX, double minY, double maxX, double maxY, const auto& visit) {
        const int32_t c0 = std::max(SectorColumn(plan.WorldX(minX)), column0) - column0;
        const int32_t c1 = std::min(SectorColumn(plan.WorldX(maxX) - 0.001), column1) - column0;
        const int32_t r0 = std::max(SectorRow(plan.WorldY(minY)), row0) - row0;
        const int32_t r1 = std::min(SectorRow(plan.WorldY(maxY) - 0.001), row1) - row0;
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) visit(static_cast<size_t>(r * columns + c));
        }
    };
    for (const sCityBox& b : scene.boxes) {
        // A box is stored as its centre and half sizes, not its corners: one from z 0 to 12 has
        // centre 6 and half height 6.
        const sCollisionBox box{{fixed(plan.WorldX((b.minX + b.maxX) / 2)), fixed(plan.WorldY((b.minY + b.maxY) / 2)),
                                 fixed((b.minZ + b.maxZ) / 2)},
                                {fixed((b.maxX - b.minX) / 2), fixed((b.maxY - b.minY) / 2), fixed((b.maxZ - b.minZ) / 2)},
                                0,
                                0};
        eachSector(b.minX, b.minY, b.maxX, b.maxY, [&](size_t sector) { boxes[sector].push_back(box); });
    }
    for (const sCityCylinder& c : scene.cylinders) {
        const sCollisionCylinder cylinder{fixed(plan.WorldX(c.x)), fixed(plan.WorldY(c.y)), fixed(c.base),
                                          fixed(c.radius), fixed(c.height)};
        // The square around the circle decides, so a sector near one of its corners may list a
        // cylinder that does not quite reach it.
        eachSector(c.x - c.radius, c.y - c.radius, c.x + c.radius, c.y + c.radius,
                   [&](size_t sector) { cylinders[sector].push_back(cylinder); });
    }

    std::vector<std::vector<sWorldEffect>> effects(boxes.size());
    for (const sCityEffect& e : plan.Effects()) {
        // Steam vents are written as 0 and every other kind as 1, so a further kind would need its
        // own number here. The height is that of the plan's surface at the spot.
        const sWorldEffect effect{static_cast<uint8_t>(e.kind == eCityEffect::kSteamVent ? 0 : 1),
                                  {fixed(plan.WorldX(e.x)), fixed(plan.WorldY(e.y)), fixed(plan.SurfaceAt(e.x, e.y).height)}};
        // Kept by the one sector under it: PlaceWorldEffects makes each once.
        const int32_t c = std::clamp(SectorColumn(plan.WorldX(e.x)), column0, column1) - column0;
        const int32_t r = std::clamp(SectorRow(plan.WorldY(e.y)), row0, row1) - row0;
        effects[static_cast<size_t>(r * columns + c)].push_back(effect);
    }

    std::vector<std::vector<sPropPlacementRecord>> props(boxes.size());
    for (const sCityPropPlacement& p : CityPropPlacements(plan)) {
        // A full turn is 65536 steps, so 90 degrees become 16384.
        const sPropPlacementRecord record{p.definition, p.kind, static_cast<uint16_t>(p.degrees * 65536 / 360),
                                          {fixed(plan.WorldX(p.x)), fixed(plan.WorldY(p.y)), fixed(p.z)}};
        // Kept by the sector under it, whose arrival makes it.
        const int32_t c = std::clamp(SectorColumn(plan.WorldX(p.x)), column0, column1) - column0;
        const int32_t r = std::clamp(SectorRow(plan.WorldY(p.y)), row0, row1) - row0;
        props[static_cast<size_t>(r * columns + c)].push_back(record);
    }

    std::vector<std::vector<sPickupPlacementRecord>> pickups(boxes.size());
    for (const sCityPickup& p : plan.Pickups()) {
        // Kind and flags share one byte, so the kind must stay below 64 or it would run into the
        // flags. Kind 5 with both flags set is 0xC5.
        const auto kind = static_cast<uint8_t>(p.kind | (p.needsProgress ? 0x40 : 0) | (p.inContainer ? 0x80 : 0));
        // Headings are kept in steps of five degrees so that a full turn fits a byte: 90 becomes
        // 18, and 92 does as well.
        const sPickupPlacementRecord record{p.amount, kind, static_cast<uint8_t>(p.degrees / 5),
                                            {fixed(plan.WorldX(p.x)), fixed(plan.WorldY(p.y)),
                                             fixed(plan.SurfaceAt(p.x, p.y).height)}};
        // Kept by the sector under it, whose arrival places it.
        const int32_t c = std::clamp(SectorColumn(plan.WorldX(p.x)), column0, column1) - column0;
        const int32_t r = std::clamp(SectorRow(plan.WorldY(p.y)), row0, row1) - row0;
        pickups[static_cast<size_t>(r * columns + c)].push_back(record);
    }

    std::vector<std::vector<sCarGeneratorRecord>> generators(boxes.size());
    for (const sCityCarGenerator& g : plan.CarGenerators()) {
        // The chance takes bits 3 to 5, so it must be 0 to 7; 8 would set the keepParked bit. A
        // random model with chance 5 gives 1 + 40 = 41.
        const uint8_t flags = static_cast<uint8_t>((g.randomModel ? 1 : 0) | (g.randomHeading ? 2 : 0) |
                                                   (g.randomPosition ? 4 : 0) | (g.chance << 3) |
                                                   (g.keepParked ? 0x40 : 0) | (g.needsProgress ? 0x80 : 0));
        // The heading is rounded and then narrowed to 16 bits, which wraps whole turns: 360
        // degrees give 65536, stored as 0, and -90 gives 49152.
        const sCarGeneratorRecord record{{fixed(plan.WorldX(g.x)), fixed(plan.WorldY(g.y)), fixed(g.z)},
                                         static_cast<uint16_t>(std::lround(g.degrees * 65536 / 360)),
                                         static_cast<uint8_t>(g.model),
                                         flags,
                                         static_cast<uint8_t>(g.colour)};
        // Kept by the sector under it, whose arrival considers it once.
        const int32_t c = std::clamp(SectorColumn(plan.WorldX(g.x)), column0, column1) - column0;
        const int32_t r = std::clamp(SectorRow(plan.WorldY(g.y)), row0, row1) - row0;
        generators[static_cast<size_t>(r * columns + c)].push_back(record);
    }

    std::vector<std::vector<sCityAttractor>> attractors(boxes.size());
    for (const sCityAttractor& a : CityAttractors(plan)) {
        // Kept by the sector under it, whose arrival places it.
        const int32_t c = std::clamp(SectorColumn(plan.WorldX(a.x)), column0, column1) - column0;
        const int32_t r = std::clamp(SectorRow(plan.WorldY(a.y)), row0, row1) - row0;
        attractors[static_cast<size_t>(r * columns + c)].push_back(a);
    }

    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            sWorldSector sector;
            sector.column = column0 + c;
            sector.row = row0 + r;
            std::vector<std::vector<tCollisionCorner>> meshes;
            const size_t index = static_cast<size_t>(r * columns + c);
            sector.blocks[kWorldWaterMapBlock] = SectorWaterMap(plan, sector.column, sector.row);
            // A sector of open sea keeps no seabed: its water map alone says
            // what lies there, so every such sector is alike and shares one
            // stream.
            const bool allWater = std::all_of(sector.blocks[kWorldWaterMapBlock].begin(),
                                              sector.blocks[kWorldWaterMapBlock].end(),
                                              [](uint8_t cells) { return cells == 0xAA; });
            // A sector without faces passes too, since all_of is true for an empty list. Heights
            // are compared exactly, so a face counts as seabed only when its four corners hold the
            // constant itself.
            const bool onlySeabed = std::all_of(faces[index].begin(), faces[index].end(), [](const sCityFace& f) {
                return std::all_of(f.corners.begin(), f.corners.end(),
                                   [](const sCityVec& p) { return p.z == cCityPlan::kSeabedHeight; });
            });
            // A single box, prop or other placement is enough to keep the seabed. Any new kind of
            // per-sector list belongs in this test as well.
            const bool openSea = allWater && onlySeabed && boxes[index].empty() && cylinders[index].empty() &&
                                 effects[index].empty() && props[index].empty() && pickups[index].empty() &&
                                 generators[index].empty() && attractors[index].empty();
            const std::vector<sCityFace> none;
            const std::vector<sCityFace>& list = openSea ? none : faces[index];
            for (size_t i = 0; i < list.size(); ++i) {
                // The count includes faces that are dropped below, so a mesh may end up with
                // fewer: 130 faces open meshes for 64, 64 and 2.
                if (i % kFacesPerMesh == 0) meshes.emplace_back();
                const std::array<sCityVec, 4>& q = list[i].corners;
                std::array<tCollisionCorner, 4> corner;
                for (size_t k = 0; k < 4; ++k) {
                    corner[k] = {fixed(plan.WorldX(q[k].x)), fixed(plan.WorldY(q[k].y)), fixed(q[k].z)};
                }
                // A face with two corners at one point (a triangle, a wall
                // closing to nothing) has a half without area, which nothing
                // can collide with.
                for (const std::array<size_t, 3>& t : {std::array<size_t, 3>{0, 1, 2}, std::array<size_t, 3>{0, 2, 3}}) {
                    // The corners are compared after rounding, so two that differ by less than a
                    // step can count as one point here. If corner 3 falls on corner 0, the
                    // triangle 0, 1, 2 stays and 0, 2, 3 goes.
                    if (corner[t[0]] == corner[t[1]] || corner[t[1]] == corner[t[2]] || corner[t[0]] == corner[t[2]]) {
                        continue;
                    }
                    for (const size_t k : t) meshes.back().push_back(corner[k]);
                }
            }
            // A mesh whose faces all lacked area holds nothing.
            std::erase_if(meshes, [](const std::vector<tCollisionCorner>& mesh) { return mesh.empty(); });
            // Of the blocks made here, only this one can report failure, so it alone ends the
            // function early.
            if (!meshes.empty() &&
                !EncodeCollisionBlock(meshes, sector.blocks[kWorldCollisionBlock], error)) {
                return false;
            }
            if (!boxes[index].empty()) sector.blocks[kWorldBoxBlock] = EncodeBoxBlock(boxes[index]);
            if (!cylinders[index].empty()) sector.blocks[kWorldCylinderBlock] = EncodeCylinderBlock(cylinders[index]);
            if (!effects[index].empty()) sector.blocks[kWorldEffectBlock] = EncodeWorldEffectBlock(effects[index]);
            if (!props[index].empty()) sector.blocks[kWorldPropBlock] = EncodePropPlacementBlock(props[index]);
            if (!pickups[index].empty()) {
                sector.blocks[kWorldPickupBlock] = EncodePickupPlacementBlock(pickups[index]);
            }
            if (!generators[index].empty()) {
                sector.blocks[kWorldCarGeneratorBlock] = EncodeCarGeneratorBlock(generators[index]);
            }
            if (!attractors[index].empty()) {
                // These are still the plan's own attractors and not converted records, so the
                // encoder is handed the plan too.
                sector.blocks[kWorldAttractorBlock] = EncodeAttractorBlock(plan, attractors[index]);
            }

            sectors.push_back(std::move(sector));
        }
    }
    return true;
}

// The node blocks are added while the list still holds the city's sectors alone; the source's
// sectors join it later.
bool EncodeCityWorld(const cCityPlan& plan, const sCityScene& scene, std::string_view worldSource,
                     std::vector<uint8_t>& out, std::string* error) {
    std::vector<sWorldSector> city;
    if (!MakeCitySectors(plan, scene, city, error) || !AddCityNodeBlocks(plan, city, error)) return false;
    std::vector<sWorldSector> extra;
    // A string of its own lets the prefix be added, and the parser be given a place for its
    // reason, even when the caller passes no error.
    std::string reason;
    if (!ParseWorldText(worldSource, extra, &reason)) {
        SetError(error, "world source: " + reason);
        return false;
    }
    std::map<std::pair<int32_t, int32_t>, size_t> byCell;
    // Positions in the list are kept, not pointers, because the push_back below may move the
    // sectors.
    for (size_t i = 0; i < city.size(); ++i) byCell[{city[i].column, city[i].row}] = i;
    const std::vector<uint8_t> dry = DryWaterMap();
    for (sWorldSector& sector : extra) {
        const auto found = byCell.find({sector.column, sector.row});
        if (found == byCell.end()) {
            city.push_back(std::move(sector));
            continue;
        }
        // The source is refused instead of being dropped in silence. A water map equal to the dry
        // one counts as none given. A block type that the city starts to write must be added both
        // here and to the copy below.
        if (!sector.blocks[kWorldBoxBlock].empty() || !sector.blocks[kWorldCylinderBlock].empty() ||
            !sector.blocks[kWorldCollisionBlock].empty() || !sector.blocks[kWorldNodeBlock].empty() ||
            !sector.blocks[kWorldEffectBlock].empty() || !sector.blocks[kWorldPropBlock].empty() ||
            !sector.blocks[kWorldPickupBlock].empty() ||
            !sector.blocks[kWorldCarGeneratorBlock].empty() || !sector.blocks[kWorldAttractorBlock].empty() ||
            sector.blocks[kWorldWaterMapBlock] != dry) {
            SetError(error, "world source: sector " + std::to_string(sector.column) + " " + std::to_string(sector.row) +
                                " lies under the city, whose plan gives its collision, water, nodes, effects, "
                                "props, pickups, car generators and attractors");
            return false;
        }
        tWorldBlocks& blocks = city[found->second].blocks;
        for (size_t b = 0; b < blocks.size(); ++b) {
            // Only filled blocks are moved over, so an empty one in the source does not wipe what
            // the city's sector holds.
            if (b != kWorldBoxBlock && b != kWorldCylinderBlock && b != kWorldCollisionBlock && b != kWorldNodeBlock &&
                b != kWorldEffectBlock && b != kWorldPropBlock && b != kWorldPickupBlock &&
                b != kWorldCarGeneratorBlock && b != kWorldAttractorBlock && b != kWorldWaterMapBlock &&
                !sector.blocks[b].empty()) {
                blocks[b] = std::move(sector.blocks[b]);
            }
        }
    }
    return EncodeWorldFile(DefaultWorldBlocks(), city, out, error);
}

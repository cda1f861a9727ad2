/*
 * Packs a city plan and its drawn scene into package resources in two steps. The tables step
 * reserves ids and empty places. The blocks step sorts faces, props, sea tiles and lights into
 * square cells, checks the density of the cells, encodes each 2 x 2 group of cells as a block, and
 * last fills in the index and the textures. Both steps share the resource list and the id record,
 * and the ids must be settled before a model or an index entry refers to them. The writer class
 * also carries state from block to block: the current block's origin, and counters that number
 * instances and lights across the whole city.
 */
#include "tools/sampledata/CityRenderBlocks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "tools/sampledata/CityTextures.h"
#include "tools/sampledata/ModelWriter.h"
#include "tools/sampledata/ObjectGroupWriter.h"
#include "tools/sampledata/RenderBlockWriter.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr double kCellSide = 60;
// Two cells a side, so a block has four quarters of one cell each.
constexpr double kBlockSide = 120;
// The render-block grid's corner in the world, and its columns.
constexpr double kGridMinX = -3540;
constexpr double kGridMinY = -2520;
constexpr int32_t kGridColumns = 59;
// World positions are fixed point with 12 fraction bits: 1.5 units become 6144.
constexpr double kFixedOne = 4096;
// Model positions are 16-bit in 1/64 unit, which reaches just under 512 units from the block's
// centre; a block's own edge, 60 units out, is 3840.
constexpr double kVertexUnits = 64;
constexpr double kNormalOne = 32767;
constexpr double kTexCoordOne = 2048;
// Texture coordinates are 16-bit in 1/2048: a face may span 15 repeats.
constexpr double kTexCoordLimit = 15.9;
constexpr int32_t kWindowPlacements = 1023;  // the placement table, entry 0 unused
constexpr int32_t kWindowMeshRefs = 4096;

// Render flags of a mesh.
constexpr uint32_t kFlagLit = 1;
constexpr uint32_t kFlagTranslucent = 8;
constexpr uint32_t kFlagNoDepthWrites = 32;

enum eRenderKind : uint8_t { kKindWorld = 0, kKindDay = 1, kKindNight = 2 };

// The kind is part of the key that sorts faces into instances, so shadows and night lights never
// share an instance with the lit faces. Passes other than day and night fall to the world kind.
eRenderKind KindOf(eCityPass pass) {
    switch (pass) {
        case eCityPass::kDay: return kKindDay;
        case eCityPass::kNight: return kKindNight;
        default: return kKindWorld;
    }
}

uint32_t FlagsOf(eCityPass pass) {
    return pass == eCityPass::kDay || pass == eCityPass::kNight ? kFlagTranslucent | kFlagNoDepthWrites : kFlagLit;
}

// Rounds to the nearest step, and the cast does not clamp: callers must keep v * scale within 16
// bits.
int16_t Scaled(double v, double scale) { return static_cast<int16_t>(std::lround(v * scale)); }

// What one cell of the district holds.
struct sCellContent {
    // By group and render kind, the faces of one instance.
    std::map<std::pair<uint32_t, uint8_t>, std::vector<sCityFace>> pieces;
    // Props and lights point into the scene, which must stay alive and unchanged until the blocks
    // are written.
    std::vector<const sCityProp*> props;
    std::vector<sCityVec> seaTiles;
    std::vector<const sCityLightPoint*> lights;

    // Must equal the number of AddInstance calls FillQuarter makes for this cell, as CheckWindows
    // sizes the instance pool from it. Lights are not instances and do not count.
    int32_t Instances() const {
        return static_cast<int32_t>(pieces.size() + props.size() + seaTiles.size());
    }
};

// Writes the blocks of one plan. Distribute fills the cells once, then the blocks are encoded row
// by row. The plan, scene and ids are held by reference and must outlive the writer.
class cCityBlockWriter {
public:
    cCityBlockWriter(const cCityPlan& plan, const sCityScene& scene, const sCityResourceIds& ids)
        : mPlan(plan), mScene(scene), mIds(ids) {
        mColumns = static_cast<int32_t>(plan.Width() / kCellSide);
        mRows = static_cast<int32_t>(plan.Depth() / kCellSide);
        mCells.resize(static_cast<size_t>(mColumns * mRows));
        // The plan's corner in cells of the world grid. Write halves it to get a block position,
        // so the corner should lie on a block boundary, where both numbers are even.
        mFirstCellColumn = static_cast<int32_t>((plan.WorldX(0) - kGridMinX) / kCellSide);
        mFirstCellRow = static_cast<int32_t>((plan.WorldY(0) - kGridMinY) / kCellSide);
    }

    // The ids must already hold the places of the textures and blocks, since models and the index
    // store them. On failure, blocks and index may be partly filled and should be dropped.
    bool Write(std::vector<std::vector<uint8_t>>& blocks, sRenderIndexSource& index, std::string* error) {
        Distribute();
        if (!CheckWindows(index, error)) return false;
        // Runs on through all blocks, so each instance gets its own slot; the final count becomes
        // the index's table length.
        uint16_t nextInstance = 0;
        const int32_t blockColumns = mColumns / 2;
        const int32_t blockRows = mRows / 2;
        for (int32_t br = 0; br < blockRows; ++br) {
            for (int32_t bc = 0; bc < blockColumns; ++bc) {
                sRenderBlockSource block;
                block.column = mFirstCellColumn / 2 + bc;
                block.row = mFirstCellRow / 2 + br;
                // The block's centre, where its four cells meet.
                mOriginX = (bc + 0.5) * kBlockSide;
                mOriginY = (br + 0.5) * kBlockSide;
                for (int32_t q = 0; q < 4; ++q) {
                    // Bit 0 of q picks the eastern column and bit 1 the northern row: q = 2 is the
                    // north-west cell.
                    const int32_t column = bc * 2 + (q & 1);
                    const int32_t row = br * 2 + (q >> 1);
                    if (!FillQuarter(block, q, Cell(column, row), nextInstance, error)) {
                        // The message is put together from the old text of error before SetError
                        // is called, so the inner reason is kept behind the cell's position.
                        SetError(error, "cell " + std::to_string(mFirstCellColumn + column) + ", " +
                                            std::to_string(mFirstCellRow + row) + ": " + (error ? *error : ""));
                        return false;
                    }
                }
                blocks.emplace_back();
                if (!EncodeRenderBlock(block, blocks.back(), error)) return false;
                // Two numberings meet here: the index is addressed by position in the world grid,
                // the id by the block's place in the plan, which is also its place in blocks. With
                // 5 block columns, br = 2 and bc = 3 give block 13.
                index.blocks[static_cast<size_t>(block.row * kGridColumns + block.column)] =
                    mIds.Block(static_cast<size_t>(br * blockColumns + bc));
            }
        }
        index.tableLength = nextInstance;
        return true;
    }

private:
    sCellContent& Cell(int32_t column, int32_t row) { return mCells[static_cast<size_t>(row * mColumns + column)]; }

    // A point on a border between cells belongs to the cell east or north of it. The clamp keeps a
    // point on the plan's far edge in the last cell: with 4 columns, x = 240 gives 4 and is
    // clamped to 3.
    sCellContent& CellAt(double x, double y) {
        const int32_t column = std::clamp(static_cast<int32_t>(std::floor(x / kCellSide)), 0, mColumns - 1);
        const int32_t row = std::clamp(static_cast<int32_t>(std::floor(y / kCellSide)), 0, mRows - 1);
        return Cell(column, row);
    }

    // Every drawn face, cut at the cells, to its cell.
    void Distribute() {
        std::vector<double> xCuts, yCuts;
        for (double x = kCellSide; x < mPlan.Width(); x += kCellSide) xCuts.push_back(x);
        for (double y = kCellSide; y < mPlan.Depth(); y += kCellSide) yCuts.push_back(y);
        std::vector<sCityFace> pieces;
        for (const sCityFace& face : mScene.faces) {
            if (!face.Drawn()) continue;
            pieces.clear();
            CutFace(face, xCuts, yCuts, pieces);
            for (const sCityFace& piece : pieces) {
                // After the cut a piece lies within one cell, so its centre names that cell
                // without doubt. Free faces are not cut by CutFace and go whole to the cell of
                // their centre, even if they reach over its border.
                const sCityVec centre = FaceCentre(piece);
                CellAt(centre.x, centre.y).pieces[{piece.group, KindOf(piece.pass)}].push_back(piece);
            }
        }
        for (const sCityProp& prop : mScene.props) {
            // Box adds the top face last, so its centre is the middle of the stall. Props are not
            // cut: the whole stall goes to one cell, and a prop must have at least one face.
            const sCityVec centre = FaceCentre(prop.faces.back());
            CellAt(centre.x, centre.y).props.push_back(&prop);
        }
        for (const sCityVec& tile : mScene.seaTiles) CellAt(tile.x, tile.y).seaTiles.push_back(tile);
        for (const sCityLightPoint& light : mScene.lights) {
            CellAt(light.position.x, light.position.y).lights.push_back(&light);
        }
    }

    // Every 3 x 3 window of cells must fit the placement table and the mesh
    // references; the instance pool is sized for the fullest window.
    bool CheckWindows(sRenderIndexSource& index, std::string* error) {
        int32_t fullest = 0;
        // Starting at -1 includes the windows centred on the cells at the plan's edge; the cells
        // beyond the plan count as empty.
        for (int32_t row = -1; row < mRows; ++row) {
            for (int32_t column = -1; column < mColumns; ++column) {
                int32_t instances = 0;
                for (int32_t r = row; r < row + 3; ++r) {
                    for (int32_t c = column; c < column + 3; ++c) {
                        if (r >= 0 && c >= 0 && r < mRows && c < mColumns) instances += Cell(c, r).Instances();
                    }
                }
                fullest = std::max(fullest, instances);
            }
        }
        if (fullest > kWindowPlacements || fullest > kWindowMeshRefs) {
            SetError(error, "a 3 x 3 window of cells holds " + std::to_string(fullest) +
                                " placements, more than the world renderer's 1023");
            return false;
        }
        // The check above keeps this at 1023 or less, so the cast loses nothing.
        index.poolCapacity = static_cast<uint16_t>(fullest);
        return true;
    }

    // A model of the faces, its vertices relative to the block's centre.
    bool Image(const std::vector<sCityFace>& faces, std::vector<uint8_t>& out, std::string* error) const {
        sModelSource model;
        model.nodes.push_back({});
        // One mesh per material, in order of first use; the value is the mesh's position in
        // model.meshes.
        std::map<eCityMaterial, size_t> meshes;
        for (const sCityFace& face : faces) {
            // The size passed in is the position a new mesh is about to take, so the mesh must be
            // pushed right away when the material is new.
            auto [at, added] = meshes.try_emplace(face.material, model.meshes.size());
            if (added) {
                sModelSourceMesh mesh;
                mesh.texture = mIds.Texture(face.material);
                // The first face decides for the whole mesh. That holds because the faces of an
                // instance share a render kind, and the flags differ only between kinds.
                mesh.flags = FlagsOf(face.pass);
                model.meshes.push_back(mesh);
            }
            if (!AppendQuad(face, model.meshes[at->second].vertices, error)) return false;
        }
        return EncodeModel(model, out, error);
    }

    // One quad of a triangle strip: corners 0, 1, 3, 2; a quad after the
    // first is joined by repeating the last vertex and its own first, which
    // keeps every quad starting on an even vertex.
    bool AppendQuad(const sCityFace& face, std::vector<sModelSourceVertex>& strip, std::string* error) const {
        double uShift = 1e9, vShift = 1e9;
        for (const sCityVec& p : face.corners) {
            uShift = std::min(uShift, FaceU(face, p));
            vShift = std::min(vShift, FaceV(face, p));
        }
        // Only whole repeats are taken off, so the pattern stays in place on the surface while the
        // numbers become small: u from 37.25 to 39.5 becomes 0.25 to 2.5.
        uShift = std::floor(uShift);
        vShift = std::floor(vShift);
        std::array<sModelSourceVertex, 4> quad;
        for (size_t i = 0; i < 4; ++i) {
            const sCityVec& p = face.corners[i];
            const double u = FaceU(face, p) - uShift;
            const double v = FaceV(face, p) - vShift;
            // At the limit, 15.9 * 2048 is about 32563, still inside 16 bits; 16 repeats would
            // give 32768 and overflow.
            if (u > kTexCoordLimit || v > kTexCoordLimit) {
                SetError(error, "a face spans more than 15 texture repeats");
                return false;
            }
            quad[i].values = {Scaled(p.x - mOriginX, kVertexUnits), Scaled(p.y - mOriginY, kVertexUnits),
                              Scaled(p.z, kVertexUnits),           Scaled(face.normal.x, kNormalOne),
                              Scaled(face.normal.y, kNormalOne),   Scaled(face.normal.z, kNormalOne),
                              Scaled(u, kTexCoordOne),             Scaled(v, kTexCoordOne)};
        }
        // The repeated vertices make triangles without area, which draw nothing. The first quad
        // takes 4 vertices and each later one 6, so n quads take 6n - 2.
        if (!strip.empty()) {
            const sModelSourceVertex last = strip.back();
            strip.push_back(last);
            strip.push_back(quad[0]);
        }
        // The corners run around the quad, but a strip zigzags, so the last two swap. A triangle
        // stored with corner 2 repeated as corner 3 comes out as one real triangle and one without
        // area.
        for (const size_t i : {0u, 1u, 3u, 2u}) strip.push_back(quad[i]);
        return true;
    }

    // A sea tile: a mesh whose two vertices span the tile; the water
    // surface draws it with the water texture, not the mesh.
    bool SeaImage(const sCityVec& tile, std::vector<uint8_t>& out, std::string* error) const {
        sModelSource model;
        model.nodes.push_back({});
        sModelSourceMesh mesh;
        mesh.texture = mIds.Texture(eCityMaterial::kWater);
        const double half = kCitySeaTileSide / 2;
        // The two vertices are the tile's south-west and north-east corners, both at the water's
        // height with a normal straight up.
        for (const double d : {-half, half}) {
            sModelSourceVertex v;
            v.values = {Scaled(tile.x + d - mOriginX, kVertexUnits), Scaled(tile.y + d - mOriginY, kVertexUnits),
                        Scaled(tile.z, kVertexUnits), 0, 0, static_cast<int16_t>(kNormalOne), 0, 0};
            mesh.vertices.push_back(v);
        }
        model.meshes.push_back(mesh);
        return EncodeModel(model, out, error);
    }

    // The name ties the instance to its image within the block, so it must differ for each image
    // there. Each call uses up one instance number.
    bool AddInstance(sRenderBlockSource& block, sBlockSourceGroup& group, const std::string& name,
                     std::vector<uint8_t> image, uint16_t model, uint8_t kind, uint8_t objectGroup,
                     uint16_t& nextInstance) {
        block.AddImage(name, std::move(image));
        group.instances.push_back({nextInstance++, kind, objectGroup, model, name});
        return true;
    }

    bool FillQuarter(sRenderBlockSource& block, int32_t q, const sCellContent& cell, uint16_t& nextInstance,
                     std::string* error) {
        sBlockSourceQuarter& quarter = block.quarters[static_cast<size_t>(q)];
        const std::string prefix = "q" + std::to_string(q);
        // A value that no real group is expected to have, so the first piece opens a group. The
        // map is sorted by group and then kind, so comparing with the previous group is enough:
        // keys (5, 0), (5, 2), (6, 0) give two groups with three instances.
        uint32_t openGroup = 0xFFFFFFFFu;
        for (const auto& [key, faces] : cell.pieces) {
            const auto [group, kind] = key;
            if (group != openGroup) {
                quarter.groups.emplace_back();
                openGroup = group;
            }
            std::vector<uint8_t> image;
            if (!Image(faces, image, error)) return false;
            std::string name = prefix;
            name += "g" + std::to_string(group);
            name += "k" + std::to_string(kind);
            AddInstance(block, quarter.groups.back(), name, std::move(image), kCityGeometryModel, kind, 0, nextInstance);
        }
        // The pairing rests on the scene adding the open and the closed stall one after the other
        // over the same rectangle: both fall in the same cell, next to each other, and the even
        // one opens the group.
        for (size_t p = 0; p < cell.props.size(); ++p) {
            // The two stalls of a place share a group.
            if (p % 2 == 0) quarter.groups.emplace_back();
            const sCityProp& prop = *cell.props[p];
            std::vector<uint8_t> image;
            if (!Image(prop.faces, image, error)) return false;
            AddInstance(block, quarter.groups.back(), prefix + "p" + std::to_string(p), std::move(image), prop.model,
                        kKindWorld, prop.objectGroup, nextInstance);
        }
        if (!cell.seaTiles.empty()) quarter.groups.emplace_back();
        for (size_t t = 0; t < cell.seaTiles.size(); ++t) {
            std::vector<uint8_t> image;
            if (!SeaImage(cell.seaTiles[t], image, error)) return false;
            AddInstance(block, quarter.groups.back(), prefix + "s" + std::to_string(t), std::move(image),
                        kCitySeaModel, kKindWorld, 0, nextInstance);
        }
        for (const sCityLightPoint* light : cell.lights) {
            const auto world = [](double v) { return static_cast<int32_t>(std::lround(v * kFixedOne)); };
            // Unlike the model vertices, lights are stored in world coordinates, not relative to
            // the block. Their keys start at 1 and count on across cells and blocks.
            quarter.lights.push_back({world(mPlan.WorldX(light->position.x)), world(mPlan.WorldY(light->position.y)),
                                      world(light->position.z), world(light->size),
                                      static_cast<uint16_t>(++mLightKeys), light->colour});
        }
        return true;
    }

    const cCityPlan& mPlan;
    const sCityScene& mScene;
    const sCityResourceIds& mIds;
    int32_t mColumns = 0, mRows = 0;
    int32_t mFirstCellColumn = 0, mFirstCellRow = 0;
    std::vector<sCellContent> mCells;
    double mOriginX = 0, mOriginY = 0;  // of the block being written, in plan units
    uint32_t mLightKeys = 0;
};

// A 16-bit count followed by that many 16-bit ids, low byte first; end is not included. Three
// materials make 8 bytes.
std::vector<uint8_t> TextureList(const sCityResourceIds& ids, eCityMaterial first, eCityMaterial end) {
    std::vector<uint8_t> list;
    const auto count = static_cast<uint16_t>(static_cast<int32_t>(end) - static_cast<int32_t>(first));
    list.push_back(static_cast<uint8_t>(count));
    list.push_back(static_cast<uint8_t>(count >> 8));
    for (auto m = static_cast<int32_t>(first); m < static_cast<int32_t>(end); ++m) {
        const uint16_t id = ids.Texture(static_cast<eCityMaterial>(m));
        list.push_back(static_cast<uint8_t>(id));
        list.push_back(static_cast<uint8_t>(id >> 8));
    }
    return list;
}

}  // namespace

// On failure the tables have already been appended to resources, so the caller should not use the
// list.
bool AppendCityResources(const cCityPlan& plan, const sCityScene& scene, std::vector<std::vector<uint8_t>>& resources,
                         sCityResourceIds& ids, std::string* error) {
    AppendCityTables(plan, resources, ids);
    return AppendCityBlocks(plan, scene, resources, ids, error);
}

void AppendCityTables(const cCityPlan& plan, std::vector<std::vector<uint8_t>>& resources, sCityResourceIds& ids) {
    // All ids are taken before anything is appended, so the offsets must match the order of the
    // appends below. TextureList also needs firstTexture set before it runs.
    const auto id = [&](size_t offset) { return static_cast<uint16_t>(resources.size() + offset); };
    ids.index = id(0);
    ids.groundTextures = id(1);
    ids.buildingTextures = id(2);
    ids.objectGroups = id(3);
    ids.firstTexture = id(4);

    tObjectGroupTable groups{};
    // Row 0: the market opens its stalls in state 0 and closes them in 1.
    groups[(0 * kObjectGroupStates + 0) * kObjectGroupModels] = kCityStallOpenModel;
    groups[(0 * kObjectGroupStates + 1) * kObjectGroupModels] = kCityStallClosedModel;
    resources.emplace_back();  // the index, once the blocks' ids are known
    resources.push_back(TextureList(ids, eCityMaterial::kAsphalt, eCityMaterial::kWallBrick));
    resources.push_back(TextureList(ids, eCityMaterial::kWallBrick, eCityMaterial::kCount));
    resources.emplace_back();
    EncodeObjectGroups(groups, resources.back());
    // Empty places, one per material, which AppendCityBlocks fills.
    resources.resize(resources.size() + kCityMaterialCount);
    const auto blocks = static_cast<size_t>(plan.Width() / kBlockSide) * static_cast<size_t>(plan.Depth() / kBlockSide);
    ids.firstBlock = static_cast<uint16_t>(resources.size());
    // A city of 50 blocks gets 36 places here and appends 14 later; one of 30 blocks gets 30 and
    // appends none.
    ids.inPlaceBlocks = static_cast<uint16_t>(std::min<size_t>(blocks, kCityBlocksInPlace));
    resources.resize(resources.size() + ids.inPlaceBlocks);
}

// Needs the ids and resources from AppendCityTables, for the same plan. Everything that can report
// failure runs before resources is touched, so a false return leaves the list as it was.
bool AppendCityBlocks(const cCityPlan& plan, const sCityScene& scene, std::vector<std::vector<uint8_t>>& resources,
                      sCityResourceIds& ids, std::string* error) {
    // Must be set before Write, which puts the ids of the later blocks into the index. Nothing
    // else may be appended to resources until those blocks are in.
    ids.restBlocks = static_cast<uint16_t>(resources.size());
    sRenderIndexSource index;
    index.sea = static_cast<int16_t>(kCitySeaModel);
    index.lake = static_cast<int16_t>(kCityLakeModel);
    for (const sCityPoint& start : plan.Starts()) {
        const auto world = [](double v) { return static_cast<int32_t>(std::lround(v * kFixedOne)); };
        index.starts.push_back({world(plan.WorldX(start.x)), world(plan.WorldY(start.y)),
                                world(plan.SurfaceAt(start.x, start.y).height)});
    }
    std::vector<std::vector<uint8_t>> blocks;
    cCityBlockWriter writer(plan, scene, ids);
    if (!writer.Write(blocks, index, error)) return false;
    if (ids.restBlocks + blocks.size() > 0xFFFF) {
        SetError(error, "the city's resources pass resource id 65535");
        return false;
    }
    std::vector<std::vector<uint8_t>> textures;
    if (!EncodeCityTextures(textures, error)) return false;
    EncodeRenderIndex(index, resources[ids.index]);
    for (size_t i = 0; i < textures.size(); ++i) resources[ids.firstTexture + i] = std::move(textures[i]);
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The same split as sCityResourceIds::Block, so each block lands at the id the index
        // holds: with 36 places, block 40 goes to restBlocks + 4.
        if (i < ids.inPlaceBlocks) {
            resources[ids.firstBlock + i] = std::move(blocks[i]);
        } else {
            resources.push_back(std::move(blocks[i]));
        }
    }
    return true;
}

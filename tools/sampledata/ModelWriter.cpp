/*
 * Turns a line-based model description into the binary model layout. cModelParser fills an
 * sModelSource line by line, and EncodeModelFile works out the bounding box and writes the header,
 * vertices, nodes, meshes and tracks in that order. EncodeModel takes an sModelSource built in
 * code instead and first checks the limits that the parser would have enforced. Vertices stay
 * relative to their mesh's node, so the box has to add up node translations. Encoding errors are
 * found before out is cleared, and a failed conversion leaves out as it was.
 */
#include "tools/sampledata/ModelWriter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

constexpr int32_t kFixedOne = 4096;
// Vertex positions are coarser than 4.12: one world unit is 64 steps in a vertex and 4096 in a
// translation or the box, a factor of 64.
constexpr int32_t kVertexUnitsPerWorldUnit = 64;
constexpr int32_t kNormalOne = 32767;
constexpr int32_t kTexCoordOne = 2048;
// Box (2 x 12 bytes) and 8 spare bytes ahead of the vertices.
constexpr uint32_t kBoxUnits = 2;
// The header holds the unit count in 16 bits. A unit is 16 bytes, the size of one vertex of eight
// int16 values, so the 32 bytes of box and spare count as 2.
constexpr uint32_t kMaxUnits = 0xFFFF;

// Decimal or 0x hex, up to 32 bits.
std::optional<uint32_t> ParseMask(std::string_view word) {
    // Parsed as 64-bit, since the upper half of the mask range doesn't fit a signed 32-bit number.
    const std::optional<int64_t> value = ParseInteger(word, 0, UINT32_MAX);
    if (!value) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

// Reads one source into an sModelSource, stopping at the first error. It keeps a pointer to the
// texture lookup, which must outlive the parser. The line parsers append to the model, so nodes
// and meshes have to be defined before the lines that refer to them.
class cModelParser {
public:
    cModelParser(std::string_view text, const tResourceLookup* textures) : mLines(text), mTextures(textures) {}

    bool Parse(sModelSource& out, std::string* error) {
        std::vector<std::string_view> words;
        while (mLines.Next(words)) {
            if (!ParseLine(words, out)) {
                SetError(error, mLines.Where() + mError);
                return false;
            }
        }
        return true;
    }

private:
    // Stores the message and returns false, so a line parser can leave with "return Fail(...)";
    // Parse then puts the line's place in front of it.
    bool Fail(std::string message) {
        mError = std::move(message);
        return false;
    }

    bool ParseLine(const std::vector<std::string_view>& words, sModelSource& out) {
        const std::string_view keyword = words[0];
        if (keyword == "node") return ParseNode(words, out);
        if (keyword == "mesh") return ParseMesh(words, out);
        if (keyword == "vertex") return ParseVertex(words, out);
        if (keyword == "track") return ParseTrack(words, out);
        return Fail("unknown line " + Quoted(keyword) + " (node, mesh, vertex or track)");
    }

    bool ParseNode(const std::vector<std::string_view>& words, sModelSource& out) {
        if (out.nodes.size() == kModelSourceMaxNodes) return Fail("more than 10 nodes");
        if (words.size() < 4) return Fail("expected node x y z [parent=N] [tag=T]");
        sModelSourceNode node{{}, 0, 0};
        for (size_t i = 0; i < 3; ++i) {
            const auto value = ParseScaled(words[i + 1], kFixedOne, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max());
            if (!value) return Fail(Quoted(words[i + 1]) + " is not a translation in world units");
            node.translation[i] = *value;
        }
        const int32_t number = static_cast<int32_t>(out.nodes.size());
        for (size_t i = 4; i < words.size(); ++i) {
            const auto [key, value] = SplitOption(words[i]);
            int32_t parsed = 0;
            if (key == "parent") {
                // For the first node the range is 0 to -1, which is empty, so it can't have a
                // parent. Accepting only earlier nodes also rules out loops in the parent chain.
                if (!ParseNumber(value, 0, number - 1, parsed)) {
                    return Fail("parent " + Quoted(value) + " must name an earlier node");
                }
                // Stored one higher than the node number because 0 stands for "no parent":
                // parent=0 becomes 1.
                node.parent = parsed + 1;
            } else if (key == "tag") {
                if (!ParseNumber(value, -128, 127, parsed)) return Fail("tag " + Quoted(value) + " is not -128..127");
                node.tag = parsed;
            } else {
                return Fail("unknown node option " + Quoted(words[i]));
            }
        }
        out.nodes.push_back(node);
        return true;
    }

    bool ParseMesh(const std::vector<std::string_view>& words, sModelSource& out) {
        if (out.meshes.size() == kModelSourceMaxMeshes) return Fail("more than 255 meshes");
        sModelSourceMesh mesh;
        bool hasTexture = false;
        for (size_t i = 1; i < words.size(); ++i) {
            const auto [key, value] = SplitOption(words[i]);
            int32_t parsed = 0;
            if (key == "texture") {
                // The forms are tried in order: none, a number, then a name for the lookup. 0xFFFF
                // marks an untextured mesh, so the numbers stop at 0xFFFE. A missing or empty
                // lookup is never called, and a name is then refused.
                if (value == "none") {
                    mesh.texture = 0xFFFF;
                } else if (ParseNumber(value, 0, 0xFFFE, parsed)) {
                    mesh.texture = static_cast<uint32_t>(parsed);
                } else if (const std::optional<uint16_t> id =
                               mTextures != nullptr && *mTextures ? (*mTextures)(value) : std::nullopt) {
                    mesh.texture = *id;
                } else {
                    return Fail("texture " + Quoted(value) + " is neither a resource id, the file of a texture "
                                "line before, nor none");
                }
                hasTexture = true;
            } else if (key == "node") {
                // Before the first node line the upper bound is -1, so no node number is accepted.
                if (!ParseNumber(value, 0, static_cast<int32_t>(out.nodes.size()) - 1, parsed)) {
                    return Fail("node " + Quoted(value) + " is not a node defined above");
                }
                mesh.node = static_cast<uint32_t>(parsed);
            } else if (key == "flags") {
                if (!ParseNumber(value, 0, 63, parsed)) return Fail("flags " + Quoted(value) + " is not 0..63");
                mesh.flags = static_cast<uint32_t>(parsed);
            } else if (key == "alpha") {
                if (!ParseNumber(value, 0, 255, parsed)) return Fail("alpha " + Quoted(value) + " is not 0..255");
                mesh.alpha = static_cast<uint32_t>(parsed);
            } else if (key == "mask") {
                const auto mask = ParseMask(value);
                if (!mask) return Fail("mask " + Quoted(value) + " is not a 32-bit number");
                mesh.mask = *mask;
            } else {
                return Fail("unknown mesh option " + Quoted(words[i]));
            }
        }
        if (!hasTexture) return Fail("a mesh needs texture=ID or texture=none");
        // Catches a mesh that stands before all nodes and has no node option, which the range
        // check above doesn't see.
        if (out.nodes.empty()) return Fail("a mesh needs a node defined above");
        out.meshes.push_back(std::move(mesh));
        return true;
    }

    bool ParseVertex(const std::vector<std::string_view>& words, sModelSource& out) {
        if (out.meshes.empty()) return Fail("a vertex needs a mesh above it");
        if (words.size() != 9) return Fail("expected vertex x y z nx ny nz u v");
        // A vertex belongs to the latest mesh line, so the order of the source decides which mesh
        // it joins.
        std::vector<sModelSourceVertex>& vertices = out.meshes.back().vertices;
        // The mesh record stores its vertex count in 16 bits.
        if (vertices.size() == 0xFFFF) return Fail("more than 65535 vertices in one mesh");
        constexpr int32_t kLow = std::numeric_limits<int16_t>::min();
        constexpr int32_t kHigh = std::numeric_limits<int16_t>::max();
        static constexpr struct {
            double scale;
            int32_t low;
            const char* what;
        } kFields[] = {
            {kVertexUnitsPerWorldUnit, kLow, "a position (-512..511 units)"},
            {kNormalOne, -kNormalOne, "a normal component (-1..1)"},
            {kTexCoordOne, kLow, "a texture coordinate (-16..15)"},
        };
        sModelSourceVertex vertex{};
        for (size_t i = 0; i < 8; ++i) {
            // Values 0 to 2 are the position, 3 to 5 the normal, 6 and 7 the texture coordinates.
            // A position of 2.5 becomes 160 and a texture coordinate of 0.5 becomes 1024.
            const auto& field = kFields[i < 3 ? 0 : (i < 6 ? 1 : 2)];
            const auto value = ParseScaled(words[i + 1], field.scale, field.low, kHigh);
            if (!value) return Fail(Quoted(words[i + 1]) + " is not " + field.what);
            // The bounds passed to ParseScaled lie within int16, so this cast loses nothing.
            vertex.values[i] = static_cast<int16_t>(*value);
        }
        vertices.push_back(vertex);
        return true;
    }

    bool ParseTrack(const std::vector<std::string_view>& words, sModelSource& out) {
        if (out.tracks.size() == kModelSourceMaxTracks) return Fail("more than 4 tracks");
        // words[0] is the keyword, so a line of 32 steps has 33 words; the upper limit keeps the
        // index i - 1 below inside the step arrays.
        if (words.size() < 2 || words.size() > kModelSourceTrackSteps + 1) {
            return Fail("expected track mask:duration ... (1 to 32 steps)");
        }
        sModelSourceTrack track;
        for (size_t i = 1; i < words.size(); ++i) {
            const size_t colon = words[i].find(':');
            const auto mask = colon == std::string_view::npos ? std::nullopt : ParseMask(words[i].substr(0, colon));
            int32_t duration = 0;
            // mask is empty when there is no colon, and testing it first means the text after the
            // colon is read only when one exists. "0x3:10" gives mask 3 and duration 10.
            if (!mask || !ParseNumber(words[i].substr(colon + 1), -32768, 32767, duration)) {
                return Fail(Quoted(words[i]) + " is not mask:duration");
            }
            track.masks[i - 1] = *mask;
            track.durations[i - 1] = static_cast<int16_t>(duration);
        }
        out.tracks.push_back(track);
        return true;
    }

    cSourceLines mLines;
    const tResourceLookup* mTextures;
    std::string mError;
};

// Offset of a node's vertices from node 0 in 4.12: its translations up to
// the root. A node without a parent is counted as if hung from node 0.
std::array<int64_t, 3> NodeOffset(const std::vector<sModelSourceNode>& nodes, uint32_t node) {
    std::array<int64_t, 3> offset{};
    while (node != 0) {
        for (size_t i = 0; i < 3; ++i) offset[i] += nodes[node].translation[i];
        node = nodes[node].parent == 0 ? 0 : static_cast<uint32_t>(nodes[node].parent - 1);
    }
    return offset;
}

bool EncodeModelFile(const sModelSource& model, std::vector<uint8_t>& out, std::string* error) {
    if (model.nodes.empty()) {
        SetError(error, "a model needs at least one node");
        return false;
    }
    size_t vertexCount = 0;
    for (const sModelSourceMesh& mesh : model.meshes) vertexCount += mesh.vertices.size();
    // The two units of box and spare bytes share the 16-bit count with the vertices, which leaves
    // room for 65535 - 2 = 65533 of them.
    if (vertexCount + kBoxUnits > kMaxUnits) {
        SetError(error, std::to_string(vertexCount) + " vertices, more than 65533");
        return false;
    }
    const uint32_t units = static_cast<uint32_t>(vertexCount) + kBoxUnits;

    std::array<int64_t, 3> boxMin{};
    std::array<int64_t, 3> boxMax{};
    // The first vertex sets both corners, because starting from zero would pull the origin into
    // every box. A model without vertices keeps a box of zeros.
    bool first = true;
    for (const sModelSourceMesh& mesh : model.meshes) {
        const std::array<int64_t, 3> offset = NodeOffset(model.nodes, mesh.node);
        for (const sModelSourceVertex& vertex : mesh.vertices) {
            for (size_t i = 0; i < 3; ++i) {
                // The factor 4096 / 64 = 64 brings the vertex to 4.12. A coordinate of 64, one
                // unit, under an offset of 8192 gives 8192 + 4096 = 12288, or 3 units.
                const int64_t p = offset[i] + int64_t{vertex.values[i]} * (kFixedOne / kVertexUnitsPerWorldUnit);
                boxMin[i] = first ? p : std::min(boxMin[i], p);
                boxMax[i] = first ? p : std::max(boxMax[i], p);
            }
            first = false;
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        if (boxMin[i] < std::numeric_limits<int32_t>::min() || boxMax[i] > std::numeric_limits<int32_t>::max()) {
            SetError(error, "the bounding box passes 32 bits");
            return false;
        }
    }

    out.clear();
    AppendLittleEndian(out, 1, 2);  // non-zero until the game takes the model into use
    AppendLittleEndian(out, model.tracks.size(), 2);
    AppendLittleEndian(out, model.nodes.size(), 1);
    AppendLittleEndian(out, model.meshes.size(), 1);
    // Counts the box and spare bytes as well as the vertices: a model of 3 vertices stores 5.
    AppendLittleEndian(out, units, 2);
    AppendLittleEndian(out, 0, 8);
    // Four bytes are enough for each corner value, as the range check above has refused anything
    // beyond int32.
    for (int64_t v : boxMin) AppendLittleEndian(out, static_cast<uint64_t>(v), 4);
    for (int64_t v : boxMax) AppendLittleEndian(out, static_cast<uint64_t>(v), 4);
    AppendLittleEndian(out, 0, 8);
    // Vertices are written mesh after mesh without separators, so a mesh's first vertex follows
    // from the counts of the meshes before it. The mesh records below must keep the same order.
    for (const sModelSourceMesh& mesh : model.meshes) {
        for (const sModelSourceVertex& vertex : mesh.vertices) {
            for (int16_t v : vertex.values) AppendLittleEndian(out, static_cast<uint16_t>(v), 2);
        }
    }
    for (const sModelSourceNode& node : model.nodes) {
        for (size_t row = 0; row < 3; ++row) {
            // The 3 x 3 matrix is always the identity, 4096 on the diagonal, since the source has
            // no way to give a rotation. With parent, tag and translation a node takes 18 + 2 + 12
            // = 32 bytes.
            for (size_t column = 0; column < 3; ++column) AppendLittleEndian(out, row == column ? kFixedOne : 0, 2);
        }
        // Written in its stored form, so 0 still means no parent and other values are the node
        // number plus one.
        AppendLittleEndian(out, static_cast<uint8_t>(node.parent), 1);
        AppendLittleEndian(out, static_cast<uint8_t>(node.tag), 1);
        for (int32_t v : node.translation) AppendLittleEndian(out, static_cast<uint32_t>(v), 4);
    }
    for (const sModelSourceMesh& mesh : model.meshes) {
        AppendLittleEndian(out, mesh.texture, 2);
        AppendLittleEndian(out, mesh.vertices.size(), 2);
        AppendLittleEndian(out, mesh.flags, 1);
        AppendLittleEndian(out, mesh.node, 1);
        AppendLittleEndian(out, mesh.alpha, 1);
        AppendLittleEndian(out, 0, 1);
        AppendLittleEndian(out, mesh.mask, 4);
    }
    for (const sModelSourceTrack& track : model.tracks) {
        // Both arrays are written whole, masks first, so a track takes the same space however many
        // steps its line gave.
        for (uint32_t mask : track.masks) AppendLittleEndian(out, mask, 4);
        for (int16_t duration : track.durations) AppendLittleEndian(out, static_cast<uint16_t>(duration), 2);
    }
    return true;
}

}  // namespace

bool ConvertModelText(std::string_view text, std::vector<uint8_t>& out, std::string* error) {
    // The lookup passed is empty, so textures can be given only as a number or none.
    return ConvertModelText(text, tResourceLookup{}, out, error);
}

bool ConvertModelText(std::string_view text, const tResourceLookup& textures, std::vector<uint8_t>& out,
                      std::string* error) {
    sModelSource model;
    cModelParser parser(text, &textures);
    return parser.Parse(model, error) && EncodeModelFile(model, out, error);
}

bool EncodeModel(const sModelSource& model, std::vector<uint8_t>& out, std::string* error) {
    // The encoder stores node and mesh counts in one byte each, so larger lists have to be stopped
    // here.
    if (model.nodes.size() > kModelSourceMaxNodes || model.meshes.size() > kModelSourceMaxMeshes ||
        model.tracks.size() > kModelSourceMaxTracks) {
        SetError(error, "more than 10 nodes, 255 meshes or 4 tracks");
        return false;
    }
    for (const sModelSourceMesh& mesh : model.meshes) {
        // The node number must be checked before encoding because NodeOffset uses it directly as
        // an index into nodes.
        if (mesh.vertices.size() > 0xFFFF || mesh.node >= model.nodes.size()) {
            SetError(error, "a mesh has more than 65535 vertices or names a missing node");
            return false;
        }
    }
    return EncodeModelFile(model, out, error);
}

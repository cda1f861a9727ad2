#include "tools/sampledata/CityNodes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "tools/sampledata/ByteAppend.h"
#include "tools/sampledata/SourceText.h"

namespace {

// Node record flags, as the record stores them.
constexpr uint16_t kLinkCountShift = 2;
constexpr uint16_t kTwoLanes = 1u << 9;
constexpr uint16_t kTrafficLight = 1u << 15;
constexpr uint32_t kMaxLinks = 7;
constexpr uint32_t kHeaderBytes = 16;

struct sNode {
    int32_t x = 0;  // eighths of a unit
    int32_t y = 0;
    uint16_t flags = 0;
    std::vector<uint16_t> links;
};

class cNetwork {
public:
    // The node at the world point; streets that meet there share it.
    uint16_t NodeAt(double x, double y) {
        const std::pair<int32_t, int32_t> key{static_cast<int32_t>(std::lround(x * 8)),
                                              static_cast<int32_t>(std::lround(y * 8))};
        const auto [at, added] = mIndex.try_emplace(key, static_cast<uint16_t>(mNodes.size()));
        if (added) mNodes.push_back({key.first, key.second, 0, {}});
        return at->second;
    }
    void Link(uint16_t a, uint16_t b) {
        mNodes[a].links.push_back(b);
        mNodes[b].links.push_back(a);
    }
    std::vector<sNode>& Nodes() { return mNodes; }

private:
    std::map<std::pair<int32_t, int32_t>, uint16_t> mIndex;
    std::vector<sNode> mNodes;
};

}  // namespace

bool EncodeCityAINodes(const cCityPlan& plan, std::vector<uint8_t>& out, std::string* error) {
    cNetwork network;
    for (const sCityStreet& street : plan.Streets()) {
        // Along the street: the middle of every crossing, and its two ends
        // unless they lie inside a crossing (a street that runs into
        // another ends at that one's far kerb).
        std::vector<double> stops;
        std::vector<sPlanRect> junctions;
        for (const sCityStreet& other : plan.Streets()) {
            if (&other == &street) continue;
            if (const std::optional<sPlanRect> junction = plan.Junction(street, other)) {
                stops.push_back(street.Along(junction->CentreX(), junction->CentreY()));
                junctions.push_back(*junction);
            }
        }
        for (const double end : {street.from, street.to}) {
            const bool inJunction = std::any_of(junctions.begin(), junctions.end(), [&](const sPlanRect& j) {
                return end >= street.Along(j.minX, j.minY) && end <= street.Along(j.maxX, j.maxY);
            });
            if (!inJunction) stops.push_back(end);
        }
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        uint16_t previous = 0;
        for (size_t i = 0; i < stops.size(); ++i) {
            const double x = northSouth ? street.centre : stops[i];
            const double y = northSouth ? stops[i] : street.centre;
            const uint16_t node = network.NodeAt(plan.WorldX(x), plan.WorldY(y));
            if (street.lanesEachWay >= 2) network.Nodes()[node].flags |= kTwoLanes;
            if (i > 0) network.Link(previous, node);
            previous = node;
        }
    }

    std::vector<sNode>& nodes = network.Nodes();
    std::vector<uint16_t> links;
    std::vector<uint16_t> firstLinks;
    for (sNode& node : nodes) {
        if (node.links.size() > kMaxLinks) {
            SetError(error, "more than seven links at one node");
            return false;
        }
        if (node.x < INT16_MIN || node.x > INT16_MAX || node.y < INT16_MIN || node.y > INT16_MAX) {
            SetError(error, "a node lies outside the node grid");
            return false;
        }
        // Crossings of two streets are light-controlled.
        if (node.links.size() >= 4) node.flags |= kTrafficLight;
        node.flags = static_cast<uint16_t>(node.flags | node.links.size() << kLinkCountShift);
        firstLinks.push_back(static_cast<uint16_t>(links.size()));
        links.insert(links.end(), node.links.begin(), node.links.end());
    }
    if (links.size() > UINT16_MAX) {
        SetError(error, "too many links");
        return false;
    }

    out.clear();
    AppendLittleEndian(out, links.size(), 4);
    AppendLittleEndian(out, nodes.size(), 4);
    AppendLittleEndian(out, nodes.size(), 4);  // vehicle nodes only so far
    AppendLittleEndian(out, kHeaderBytes + 2 * links.size(), 4);
    for (const uint16_t link : links) AppendLittleEndian(out, link, 2);
    for (size_t i = 0; i < nodes.size(); ++i) {
        AppendLittleEndian(out, firstLinks[i], 2);
        AppendLittleEndian(out, nodes[i].flags, 2);
        AppendLittleEndian(out, static_cast<uint16_t>(nodes[i].x), 2);
        AppendLittleEndian(out, static_cast<uint16_t>(nodes[i].y), 2);
        out.push_back(0);  // the road lies at height 0
        out.push_back(0);
    }
    return true;
}

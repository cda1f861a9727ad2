/*
 * Reads the list of fixed places in one forward pass and then looks for entries that ask opposite
 * things of one spot. The parser carries two pieces of state from line to line, the current group
 * and the open route, and a line that is not a route point closes that route. The contradiction
 * check sorts points into small square cells, so that only close neighbours are compared. The name
 * tables serve both the parser and the functions that turn values back into words, which keeps the
 * two in agreement.
 */
#include "tools/worldcheck/FixedPointList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "tools/sampledata/SourceText.h"

namespace {

// Sectors cover x -3500..3500 and y -2500..2500.
constexpr double kWorldHalfWidth = 3500;
constexpr double kWorldHalfDepth = 2500;

// Read in both directions: word to value by the parser, value to word by FixedExpectName. A new
// kind needs a row here, or the parser refuses its word and its name prints as "?".
constexpr std::array<std::pair<std::string_view, eFixedExpect>, 12> kExpectNames{{
    {"ground", eFixedExpect::kGround},
    {"road", eFixedExpect::kRoad},
    {"way", eFixedExpect::kWay},
    {"walk", eFixedExpect::kWalk},
    {"water", eFixedExpect::kWater},
    {"edge", eFixedExpect::kEdge},
    {"floor", eFixedExpect::kFloor},
    {"landing", eFixedExpect::kLanding},
    {"swimexit", eFixedExpect::kSwimExit},
    {"prop", eFixedExpect::kProp},
    {"cargen", eFixedExpect::kCarGen},
    {"nothing", eFixedExpect::kNothing},
}};
// Vehicle models of the vehicle table.
constexpr int32_t kMaxVehicleModel = 126;

constexpr std::array<std::pair<std::string_view, eFixedNetwork>, 2> kNetworkNames{{
    {"road", eFixedNetwork::kRoad},
    {"water", eFixedNetwork::kWater},
}};

// A start past the last word gives an empty string, which is how callers notice a missing title or
// name.
std::string Join(const std::vector<std::string_view>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += words[i];
    }
    return text;
}

// Three coordinates from words[at..]; the reason when they are not.
std::optional<std::string> ReadPoint(const std::vector<std::string_view>& words, size_t at, sFixedPoint& point) {
    if (words.size() < at + 3) return "a point needs x, y and z";
    std::array<double, 3> xyz{};
    for (size_t i = 0; i < 3; ++i) {
        const std::optional<double> value = ParseDecimal(words[at + i]);
        if (!value) return Quoted(words[at + i]) + " is not a number";
        xyz[i] = *value;
    }
    // The limits themselves are refused: x 3499.9 passes and x 3500 does not. Height has no limit
    // here.
    if (std::abs(xyz[0]) >= kWorldHalfWidth || std::abs(xyz[1]) >= kWorldHalfDepth) {
        return "(" + std::string(words[at]) + ", " + std::string(words[at + 1]) + ") lies off the world";
    }
    // The point is written only once all three numbers have passed, so a refused line leaves it
    // untouched.
    point.x = xyz[0];
    point.y = xyz[1];
    point.z = xyz[2];
    return std::nullopt;
}

}  // namespace

std::string_view FixedExpectName(eFixedExpect expect) {
    for (const auto& [name, value] : kExpectNames) {
        if (value == expect) return name;
    }
    return "?";
}

std::string_view FixedNetworkName(eFixedNetwork network) {
    for (const auto& [name, value] : kNetworkNames) {
        if (value == network) return name;
    }
    return "?";
}

bool ParseFixedPointList(std::string_view text, std::vector<sFixedEntry>& entries, std::string* error) {
    entries.clear();
    cSourceLines lines(text);
    std::vector<std::string_view> words;
    std::string group;
    // The route that point lines go on with, until another line comes.
    sFixedEntry* route = nullptr;
    // Reports the line just read. It returns false so that callers can leave the parse in one
    // statement.
    const auto fail = [&](const std::string& reason) {
        SetError(error, lines.Where() + reason);
        return false;
    };
    // A short route is noticed only at a later line or at the end of the text, so the message
    // gives the line where the route began, not the current one.
    const auto closeRoute = [&]() {
        if (route != nullptr && route->points.size() < 2) {
            SetError(error, "line " + std::to_string(route->line) + ": route \"" + route->name +
                                "\" needs two points or more");
            return false;
        }
        route = nullptr;
        return true;
    };
    while (lines.Next(words)) {
        const std::string_view head = words[0];
        // Tested before closeRoute, since a point line is the one kind that keeps the route open.
        if (head == "-") {
            if (route == nullptr) return fail("a route point outside a route");
            sFixedPoint point;
            if (const std::optional<std::string> fault = ReadPoint(words, 1, point)) return fail(*fault);
            // The dash and three coordinates take words 0 to 3, so the label starts at word 4. It
            // may be empty.
            point.label = Join(words, 4);
            route->points.push_back(std::move(point));
            continue;
        }
        if (!closeRoute()) return false;
        if (head == "==") {
            group = Join(words, 1);
            // An empty group means that none has begun yet, so a title may not be empty either.
            if (group.empty()) return fail("a group needs a title");
            continue;
        }
        if (group.empty()) return fail("an entry before the first group");
        sFixedEntry entry;
        entry.group = group;
        entry.line = static_cast<int32_t>(lines.LineNumber());
        if (head == "route") {
            if (words.size() < 3) return fail("a route needs its network and a name");
            bool known = false;
            for (const auto& [name, value] : kNetworkNames) {
                if (words[1] == name) {
                    entry.network = value;
                    known = true;
                }
            }
            if (!known) return fail("route network " + Quoted(words[1]) + " is not road or water");
            entry.route = true;
            size_t nameFrom = 2;
            // As the third word, "straight" is a keyword and not part of the name: "route road
            // straight Pier run" is named "Pier run". A further word is therefore required for the
            // name.
            if (words[2] == "straight") {
                if (entry.network != eFixedNetwork::kRoad) return fail("only a road route is driven straight");
                if (words.size() < 4) return fail("a route needs its network and a name");
                entry.straight = true;
                nameFrom = 3;
            }
            entry.name = Join(words, nameFrom);
            entries.push_back(std::move(entry));
            // The pointer stays good only until entries grows again. Each line that could add an
            // entry goes through closeRoute first, which drops the pointer.
            route = &entries.back();
            continue;
        }
        bool known = false;
        for (const auto& [name, value] : kExpectNames) {
            if (head == name) {
                entry.expect = value;
                known = true;
            }
        }
        if (!known) return fail(Quoted(head) + " is not a kind of entry");
        sFixedPoint point;
        if (const std::optional<std::string> fault = ReadPoint(words, 1, point)) return fail(*fault);
        size_t name = 4;
        if (entry.expect == eFixedExpect::kCarGen) {
            // In "cargen 10 20 5 42 Yard van" word 4 is the model, 42, and the name moves on to
            // word 5. Other kinds have their name at word 4.
            const std::optional<double> model = words.size() > name ? ParseDecimal(words[name]) : std::nullopt;
            // The model is parsed as a decimal, so a fraction such as 42.5 must be refused before
            // the cast would cut it to 42.
            if (!model || *model != std::floor(*model) || *model < 0 || *model > kMaxVehicleModel) {
                return fail("a car generator's entry gives its vehicle model (0-126) after the point");
            }
            entry.model = static_cast<int32_t>(*model);
            ++name;
        }
        entry.name = Join(words, name);
        if (entry.name.empty()) return fail("an entry needs a name");
        entry.points.push_back(std::move(point));
        entries.push_back(std::move(entry));
    }
    // No later line closes a route that ends the text, so its count of points is checked here.
    return closeRoute();
}

std::vector<std::string> FindContradictions(const std::vector<sFixedEntry>& entries) {
    // What each point needs: water, or ground at a height; the kinds that
    // ask what lies near a point (an edge, a swimmer's exit, a prop, a car
    // generator) and points that need nothing ask nothing of the others.
    struct sNeed {
        const sFixedEntry* entry;
        const sFixedPoint* point;
        bool water;
    };
    // The same value is the side of a cell and the largest distance compared, so two points that
    // close are in the same cell or in touching ones.
    constexpr double kSamePoint = 0.5;
    constexpr double kKerb = 0.3;
    std::map<std::pair<int64_t, int64_t>, std::vector<sNeed>> cells;
    // Rounding down, not towards zero, keeps cells equal in size across the origin: -0.2 goes to
    // cell -1 and 0.2 to cell 0.
    const auto cellOf = [](double v) { return static_cast<int64_t>(std::floor(v / kSamePoint)); };
    for (const sFixedEntry& e : entries) {
        for (const sFixedPoint& p : e.points) {
            bool water = false;
            if (e.route) {
                water = e.network == eFixedNetwork::kWater;
            } else if (e.expect == eFixedExpect::kWater) {
                water = true;
            } else if (e.expect != eFixedExpect::kGround && e.expect != eFixedExpect::kRoad &&
                       e.expect != eFixedExpect::kWay && e.expect != eFixedExpect::kWalk &&
                       e.expect != eFixedExpect::kFloor &&
                       e.expect != eFixedExpect::kLanding) {
                // What stands near the point, not at it.
                continue;
            }
            // Keeps pointers into the caller's entries, which are not changed while the cells are
            // in use.
            cells[{cellOf(p.x), cellOf(p.y)}].push_back({&e, &p, water});
        }
    }
    std::vector<std::string> found;
    const auto describe = [](const sNeed& n) {
        return "line " + std::to_string(n.entry->line) + " (" + n.entry->name + ")";
    };
    const auto compare = [&](const sNeed& a, const sNeed& b) {
        // A route may pass the same place twice, so points of one entry are not held against each
        // other.
        if (a.entry == b.entry) return;
        // Sharing a cell is not enough: its opposite corners are about 0.7 apart, and points in
        // touching cells can be further still.
        if (std::hypot(a.point->x - b.point->x, a.point->y - b.point->y) > kSamePoint) return;
        const std::string both = describe(a) + " and " + describe(b);
        if (a.water != b.water) {
            found.push_back(both + " need water and ground at one point");
        } else if (!a.water && std::abs(a.point->z - b.point->z) > kKerb) {
            found.push_back(both + " need ground at two heights");
        }
    };
    // Each pair once: a cell against itself and against the cells after it
    // (east, and the row north).
    for (const auto& [cell, needs] : cells) {
        for (size_t i = 0; i < needs.size(); ++i) {
            for (size_t j = i + 1; j < needs.size(); ++j) compare(needs[i], needs[j]);
        }
        // Four of the eight neighbours are enough. The cell to the west is skipped here because it
        // looks east itself when its turn comes; with all eight, each pair would be reported
        // twice.
        for (const auto& [dx, dy] : {std::pair<int64_t, int64_t>{1, 0}, {-1, 1}, {0, 1}, {1, 1}}) {
            const auto other = cells.find({cell.first + dx, cell.second + dy});
            if (other == cells.end()) continue;
            for (const sNeed& a : needs) {
                for (const sNeed& b : other->second) compare(a, b);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

/*
 * Reads a city plan from text and then answers what lies at a point of it. Parsing takes two
 * passes: districts, streets and ground are stored as their lines are read, while lines that
 * depend on the finished street grid wait in mDeferred until Resolve takes them in a fixed order.
 * Resolve builds the blocks, checks the ground and calls ComputeBreaks, which fills the bins
 * behind StreetsNear and GroundNear. The later checks and the queries go through SurfaceAt, which
 * reads those bins, so no surface may be asked for before that call.
 */
#include "tools/sampledata/CityPlan.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/sampledata/SourceText.h"

namespace {

constexpr double kRenderBlockSide = 120;
// The world the district must lie in (the render-block grid's corner and
// size).
constexpr double kWorldMinX = -3540;
constexpr double kWorldMinY = -2520;
// The grid spans 59 by 42 render blocks, 7080 by 5040 units, from -3540,-2520 to 3540,2520.
constexpr double kWorldWidth = 59 * kRenderBlockSide;
constexpr double kWorldDepth = 42 * kRenderBlockSide;
// No world coordinate reaches these: the sector grid ends there.
constexpr double kWorldLimitX = 3500;
// These limits lie 40 and 20 units inside the render-block grid. A corner that must sit on whole
// render blocks therefore starts at -3420 or -2400 at the lowest, since -3540 and -2520 fail the
// limit test.
constexpr double kWorldLimitY = 2500;
constexpr double kMinBuildingHeight = 6;
constexpr double kMaxFloorHeight = 40;
// A slipway rises at most a unit in two, which a walker climbs.
constexpr double kMaxSlope = 0.5;
constexpr double kMaxBuildingHeight = 120;
// A fence is a wall a quarter or half a unit thick, taller than a walker
// can step or reach over (his collision reaches 2.125 up).
constexpr double kMaxFenceThickness = 0.5;
constexpr double kMinFenceHeight = 2.5;
constexpr double kMaxFenceHeight = 6;
constexpr int32_t kMaxLanes = 4;
constexpr int32_t kMaxLotsPerSide = 8;
constexpr int32_t kMaxTrees = 64;
constexpr int32_t kMaxStalls = 8;
constexpr size_t kZoneNameLength = 7;
// Lamps keep this far from the edges of junctions.
constexpr double kLampJunctionClearance = 6;
constexpr double kLampKerbOffset = 0.75;
constexpr double kTreeClearance = 3;
constexpr double kStallWidth = 4;
constexpr double kStallDepth = 3;
constexpr double kStallGap = 3;

// Quarters are exact in binary floating point, so 12.25 passes (49 is whole) and 12.3 fails. Much
// of the code below compares edges with == and relies on both sides being such exact values.
bool IsQuarter(double v) { return std::floor(v * 4) == v * 4; }
// Moves a computed position to the nearest quarter, so that it can meet other edges exactly:
// 33.333 becomes 33.25 and 66.667 becomes 66.75.
double SnapQuarter(double v) { return std::round(v * 4) / 4; }

struct sStyleName {
    const char* name;
    eBuildingStyle style;
};
// The words a plan may write after the slash of a building entry. ReadBuilding compares the whole
// word, so capitals or short forms are refused.
constexpr sStyleName kStyles[] = {
    {"brick", eBuildingStyle::kBrick},   {"stone", eBuildingStyle::kStone},
    {"stucco", eBuildingStyle::kStucco}, {"glass", eBuildingStyle::kGlass},
    {"concrete", eBuildingStyle::kConcrete},
};

// Takes one lower-case letter and gives nothing for any other word. Callers treat that as a
// malformed line and answer with their usage text.
std::optional<eFacing> ParseFacing(std::string_view word) {
    if (word == "n") return eFacing::kNorth;
    if (word == "e") return eFacing::kEast;
    if (word == "s") return eFacing::kSouth;
    if (word == "w") return eFacing::kWest;
    return std::nullopt;
}

// A small deterministic sequence for tree positions: the same plan always
// gives the same park.
class cPlanRandom {
public:
    // The arithmetic is unsigned and wraps modulo 2^32, so the state is the same on every
    // platform. The multiplication sets neighbouring seeds far apart, and the addition keeps seed
    // 0 from starting at state 0.
    explicit cPlanRandom(uint32_t seed) : mState(seed * 2654435761u + 12345u) {}
    // 0 to 1.
    double Next() {
        // The eight low bits are dropped because the low bits of a generator of this kind repeat
        // in short cycles. The remaining 24 bits over 2^24 give a value from 0 up to, but not
        // including, 1.
        mState = mState * 1664525u + 1013904223u;
        return static_cast<double>(mState >> 8) / static_cast<double>(1u << 24);
    }

private:
    uint32_t mState;
};

}  // namespace

// A strip along the street's whole length, between two offsets from its centre line. Negative
// offsets lie west of a north-south street or south of an east-west one: with centre 100, Band(-8,
// 8) of a north-south street covers x 92 to 108.
sPlanRect sCityStreet::Band(double low, double high) const {
    if (axis == eStreetAxis::kNorthSouth) return {centre + low, from, centre + high, to};
    return {from, centre + low, to, centre + high};
}

// ---------------------------------------------------------------- parsing

class cCityPlanParser {
public:
    // The plan is held by reference and filled while lines are read, so it must outlive the
    // parser, and a failed parse leaves it partly filled.
    cCityPlanParser(std::string_view text, cCityPlan& plan) : mLines(text), mPlan(plan) {}

    // The two passes report errors differently. While lines are being read the reader knows its
    // own place, so Fail gives only the message. By the time Resolve runs the reader stands at the
    // end, so the place comes from mErrorWhere, which FailAt sets from the stored line.
    bool Parse(std::string* error) {
        std::vector<std::string_view> words;
        while (mLines.Next(words)) {
            if (!ParseLine(words)) {
                SetError(error, mLines.Where() + mError);
                return false;
            }
        }
        if (!Resolve()) {
            SetError(error, mErrorWhere + mError);
            return false;
        }
        return true;
    }

private:
    // A line whose meaning needs the whole street grid, kept with its place.
    struct sDeferred {
        // The words are copied into strings, because the word list that Parse passes in is filled
        // anew for the next line. wordWhere keeps the same length as words, which lets a lot on a
        // continuation line be reported at its own place.
        std::string where;
        std::vector<std::string> words;
        std::vector<std::string> wordWhere;  // the line of each word
        size_t district = 0;  // the district line above it, whose units it gives
    };
    // A rect given in world units, kept with its line for the checks that
    // need the whole plan.
    struct sGroundLine {
        std::string where;
        // An index and not a pointer, since mGround still grows while these entries are collected.
        size_t ground = 0;  // in the plan's ground rects
    };

    // Returns false so that a check can fail and leave in one statement. It records no place, so
    // it belongs to the first pass. Helpers shared with the second pass, such as CheckWorldRect,
    // also use it, and their callers there wrap the message with FailAt(line.where, mError).
    bool Fail(std::string message) {
        mError = std::move(message);
        return false;
    }
    // The message is taken by value, so passing mError itself is allowed: it is copied before the
    // member is assigned.
    bool FailAt(const std::string& where, std::string message) {
        mErrorWhere = where;
        mError = std::move(message);
        return false;
    }

    // Sorts a line by its keyword, and the order of the tests is part of the grammar. First come
    // the two lines that may open a plan, then the guard that one of them was seen, then lines in
    // world units that need no district, and last the lines that do. A line must have at least one
    // word.
    bool ParseLine(const std::vector<std::string_view>& words) {
        const std::string_view keyword = words[0];
        // The flag is saved and then cleared before anything else, so any line that is not a
        // buildings block or a lots line ends the run of lots. Only those two set it again.
        const bool continuing = mLastWasBuildings;
        mLastWasBuildings = false;
        if (keyword == "world") return ParseWorld(words);
        if (keyword == "district") return ParseDistrict(words);
        if (!mHasDistrict && !mHasWorld) {
            return Fail("the first line must be world <x0> <y0> <x1> <y1> or district <world x> <world y> <width> "
                        "<height>");
        }
        if (keyword == "land" || keyword == "water" || keyword == "floor") return ParseGround(words);
        // The third word tells an angled road from a straight one, which has ns or ew there. The
        // key used for it contains a space, which keeps these lines apart from those stored under
        // their own keyword.
        if (keyword == "road" && words.size() > 2 && words[2] == "line") {
            // World units, across open land and car parks: it waits for the
            // ground and the streets at its ends.
            mDeferred["road line"].push_back({mLines.Where(), {words.begin(), words.end()},
                                              std::vector<std::string>(words.size(), mLines.Where()), 0});
            return true;
        }
        if (keyword == "road") return ParseRoad(words);
        if (keyword == "extend") return ParseExtend(words);
        // The place reader writes its message straight into mError, so a false from it is reported
        // by Parse like any other failure.
        if (cCityPlaces::IsPlaceLine(keyword)) return mPlan.mPlaces.ParseLine(words, mLines.Where(), mError);
        // These may stand after a world line with no district yet. The district index is then 0,
        // which does no harm because their resolvers work in world units and do not read it.
        if (keyword == "footpath" || keyword == "building" || keyword == "fence") {
            // World units, anywhere: it waits for the ground under it.
            mDeferred[std::string(keyword)].push_back({mLines.Where(), {words.begin(), words.end()},
                                             std::vector<std::string>(words.size(), mLines.Where()),
                                             mPlan.mDistricts.empty() ? 0 : mPlan.mDistricts.size() - 1});
            return true;
        }
        if (!mHasDistrict) return Fail(Quoted(keyword) + " must follow a district line");
        if (keyword == "street") return ParseStreet(words);
        if (keyword == "block" || keyword == "start" || keyword == "garage" || keyword == "respawn" ||
            keyword == "shop" || keyword == "heli" || keyword == "track" || keyword == "zone" || keyword == "effect" ||
            keyword == "pickup" || keyword == "bench" || keyword == "cargen") {
            mDeferred[std::string(keyword)].push_back({mLines.Where(), {words.begin(), words.end()},
                                                       std::vector<std::string>(words.size(), mLines.Where()),
                                                       mPlan.mDistricts.size() - 1});
            // Only a buildings block that already names its layout can be continued. "block 0 0
            // buildings" alone has four words, so a lots line after it is refused.
            mLastWasBuildings = keyword == "block" && words.size() >= 5 && words[3] == "buildings";
            return true;
        }
        if (keyword == "lots") {
            if (!continuing) return Fail("a lots line must follow a buildings block line or another lots line");
            // The last deferred block is the one to continue, because the flag guarantees that no
            // other line came between. Its words grow as if the lots had been written on the block
            // line itself, so MakeLots need not know about continuation.
            sDeferred& block = mDeferred["block"].back();
            block.words.insert(block.words.end(), words.begin() + 1, words.end());
            block.wordWhere.insert(block.wordWhere.end(), words.size() - 1, mLines.Where());
            mLastWasBuildings = true;
            return true;
        }
        return Fail("unknown line " + Quoted(keyword) +
                    " (world, district, land, water, floor, road, street, block, lots, start, garage, respawn, "
                    "shop, heli, track or zone)");
    }

    // Numbers from the words after the keyword; none when one is missing
    // or not a number.
    static std::optional<std::vector<double>> Numbers(const std::vector<std::string_view>& words, size_t first,
                                                      size_t count) {
        // Extra words after the wanted ones are ignored here. Callers with a fixed form compare
        // the word count themselves, while the others read the rest as options.
        if (words.size() < first + count) return std::nullopt;
        std::vector<double> v;
        for (size_t i = first; i < first + count; ++i) {
            const std::optional<double> value = ParseDecimal(words[i]);
            if (!value) return std::nullopt;
            v.push_back(*value);
        }
        return v;
    }

    // A world point past the sector grid's edge is refused wherever the
    // plan gives one.
    bool InWorldLimits(double x, double y) { return std::abs(x) < kWorldLimitX && std::abs(y) < kWorldLimitY; }
    bool CheckWorldRect(double x0, double y0, double x1, double y1) {
        if (!InWorldLimits(x0, y0) || !InWorldLimits(x1, y1)) {
            return Fail("a world coordinate must lie within -3500 < x < 3500 and -2500 < y < 2500");
        }
        return true;
    }

    static bool OnRenderBlocks(double value, double origin) {
        // With origin -3540, a value of -3420 is one block in and passes, while -3400 gives 1.1667
        // and fails. For a width or depth the origin is 0, because only its length has to be whole
        // blocks.
        const double blocks = (value - origin) / kRenderBlockSide;
        return blocks == std::floor(blocks);
    }

    // world <x0> <y0> <x1> <y1>: what the plan covers, the sea wherever no
    // district or land lies.
    bool ParseWorld(const std::vector<std::string_view>& words) {
        // The world line fixes the plan's origin, to which later coordinates are converted, so it
        // may not follow a district that has already fixed it.
        if (mHasWorld || mHasDistrict) return Fail("the world line comes once, before every other line");
        const std::optional<std::vector<double>> v = words.size() == 5 ? Numbers(words, 1, 4) : std::nullopt;
        if (!v) return Fail("expected world <x0> <y0> <x1> <y1>");
        const double x0 = (*v)[0], y0 = (*v)[1], x1 = (*v)[2], y1 = (*v)[3];
        if (!CheckWorldRect(x0, y0, x1, y1)) return false;
        if (!OnRenderBlocks(x0, kWorldMinX) || !OnRenderBlocks(y0, kWorldMinY) || !OnRenderBlocks(x1, kWorldMinX) ||
            !OnRenderBlocks(y1, kWorldMinY) || x1 <= x0 || y1 <= y0) {
            return Fail("the world's corners must lie on whole render blocks of 120 units");
        }
        mPlan.mWorldX = x0;
        mPlan.mWorldY = y0;
        mPlan.mWidth = x1 - x0;
        mPlan.mDepth = y1 - y0;
        // Tells the queries that ground outside the districts exists. Without it, and with a
        // single district, SurfaceAt answers from the nearest block of that district instead of
        // from open ground.
        mPlan.mSea = true;
        mHasWorld = true;
        return true;
    }

    bool ParseDistrict(const std::vector<std::string_view>& words) {
        // With no world line the first district defines the plan's extent, and a second one would
        // have no common frame to lie in.
        if (mHasDistrict && !mHasWorld) return Fail("a second district needs a world line before the first");
        const std::optional<std::vector<double>> v = words.size() == 5 ? Numbers(words, 1, 4) : std::nullopt;
        if (!v) return Fail("expected district <world x> <world y> <width> <height>");
        const double x = (*v)[0], y = (*v)[1], width = (*v)[2], depth = (*v)[3];
        if (!CheckWorldRect(x, y, x + width, y + depth)) return false;
        if (!OnRenderBlocks(x, kWorldMinX) || !OnRenderBlocks(y, kWorldMinY) || !OnRenderBlocks(width, 0) ||
            !OnRenderBlocks(depth, 0) || width <= 0 || depth <= 0) {
            return Fail("the district's corner and size must be whole render blocks of 120 units");
        }
        if (x < kWorldMinX || y < kWorldMinY || x + width > kWorldMinX + kWorldWidth ||
            y + depth > kWorldMinY + kWorldDepth) {
            return Fail("the district leaves the world");
        }
        // This has to come before PlanX and PlanY are used just below, since they convert against
        // the corner set here. After a world line the frame is already fixed and the district only
        // takes its place in it.
        if (!mHasWorld) {
            mPlan.mWorldX = x;
            mPlan.mWorldY = y;
            mPlan.mWidth = width;
            mPlan.mDepth = depth;
        }
        sCityDistrict district;
        district.area = {mPlan.PlanX(x), mPlan.PlanY(y), mPlan.PlanX(x + width), mPlan.PlanY(y + depth)};
        if (!Inside(district.area, mPlan.Extent())) return Fail("the district leaves the world line's rect");
        for (size_t i = 0; i < mPlan.mDistricts.size(); ++i) {
            if (mPlan.mDistricts[i].area.Overlaps(district.area)) {
                return Fail("the district overlaps the district of " + LineOf(mDistrictWhere[i]));
            }
        }
        mPlan.mDistricts.push_back(district);
        // Kept in step with mDistricts, one entry for one district, so that a later clash can name
        // the line that gave the district.
        mDistrictWhere.push_back(mLines.Where());
        mHasDistrict = true;
        return true;
    }

    static bool Inside(const sPlanRect& inner, const sPlanRect& outer) {
        // Shared edges count as inside, so a rect equal to the outer one passes.
        return inner.minX >= outer.minX && inner.minY >= outer.minY && inner.maxX <= outer.maxX &&
               inner.maxY <= outer.maxY;
    }

    // land|water <x0> <y0> <x1> <y1> [paved];
    // floor <x0> <y0> <x1> <y1> <height> [grass] [up=<n|e|s|w> to=<height>]
    bool ParseGround(const std::vector<std::string_view>& words) {
        const bool floor = words[0] == "floor";
        const size_t numbers = floor ? 5 : 4;
        // Only the required numbers are read here, four for land and water and five for a floor.
        // The words after them are options.
        const std::optional<std::vector<double>> v = Numbers(words, 1, numbers);
        constexpr const char* kFloorForm =
            "expected floor <x0> <y0> <x1> <y1> <height> [grass] [up=n|e|s|w to=<height>]";
        if (!v) {
            return Fail(floor ? kFloorForm
                              : "expected " + std::string(words[0]) + " <x0> <y0> <x1> <y1>" +
                                    (words[0] == "land" ? " [paved]" : ""));
        }
        bool styled = false;
        std::optional<eFacing> up;
        std::optional<double> top;
        // An option is accepted once and only for its own kind of ground. A repeated word, a bad
        // value or an option of another kind all fall through to the usage message.
        for (size_t i = numbers + 1; i < words.size(); ++i) {
            const std::string_view word = words[i];
            const auto [key, value] = SplitOption(word);
            if (floor && word == "grass" && !styled) {
                styled = true;
            } else if (!floor && words[0] == "land" && word == "paved" && !styled) {
                styled = true;
            } else if (floor && key == "up" && !up && ParseFacing(value)) {
                up = ParseFacing(value);
            } else if (floor && key == "to" && !top && ParseDecimal(value)) {
                top = ParseDecimal(value);
            } else {
                return Fail(floor ? kFloorForm
                                  : "expected " + std::string(words[0]) + " <x0> <y0> <x1> <y1>" +
                                        (words[0] == "land" ? " [paved]" : ""));
            }
        }
        const double x0 = (*v)[0], y0 = (*v)[1], x1 = (*v)[2], y1 = (*v)[3];
        if (!CheckWorldRect(x0, y0, x1, y1)) return false;
        // For a floor the list holds the height as well, so this one loop also puts the height on
        // a quarter unit.
        for (const double value : *v) {
            if (!IsQuarter(value)) return Fail("a ground rect's corners and height lie on quarter units");
        }
        if (x1 <= x0 || y1 <= y0) return Fail("the rect's second corner must lie north-east of the first");
        sCityGroundRect ground;
        ground.kind = floor ? eCityGround::kFloor : words[0] == "water" ? eCityGround::kWater : eCityGround::kLand;
        ground.area = {mPlan.PlanX(x0), mPlan.PlanY(y0), mPlan.PlanX(x1), mPlan.PlanY(y1)};
        if (!Inside(ground.area, mPlan.Extent())) return Fail("the rect leaves the plan's world");
        // The one style word means opposite things: land is grass unless it says paved, and a
        // floor is paved unless it says grass.
        ground.paved = floor ? !styled : styled;
        if (!floor) {
            // The index is taken before the rect is appended, so it is the rect's own position.
            mGroundLines.push_back({mLines.Where(), mPlan.mGround.size()});
            mPlan.mGround.push_back(ground);
            return true;
        }
        ground.height = (*v)[4];
        if (up.has_value() != top.has_value()) return Fail("a slipway needs both up= and to=");
        // A level floor gets a top equal to its height, so the height limits below can test the
        // top without asking whether it slopes. For a slipway, to= is an absolute height and not a
        // rise.
        ground.top = top.value_or(ground.height);
        ground.up = up;
        if (ground.up) {
            const bool alongX = *up == eFacing::kEast || *up == eFacing::kWest;
            const double run = alongX ? x1 - x0 : y1 - y0;
            // The rise is measured along the side the slipway climbs. Over a run of 10 units it
            // may rise 5: from -2 to 3 passes, and from -2 to 3.25 is too steep.
            if (ground.top <= ground.height || !IsQuarter(ground.top) || (ground.top - ground.height) > run * kMaxSlope) {
                return Fail("a slipway rises from its height to a higher to= on quarter units, no steeper than 1 in 2");
            }
        }
        if (ground.height <= cCityPlan::kWaterHeight || ground.top > kMaxFloorHeight) {
            return Fail("a floor stands above the water (-7.5), at most 40 units up");
        }
        mGroundLines.push_back({mLines.Where(), mPlan.mGround.size()});
        mPlan.mGround.push_back(ground);
        return true;
    }

    bool ParseStreet(const std::vector<std::string_view>& words) {
        constexpr const char* kForm =
            "expected street <name> ns|ew <centre> [from <street>] [to <street>] lanes=<n> lane=<width> "
            "pavement=<width> [oneway[=north|south|east|west]] [node=<along> ...]";
        // Seven words is the shortest valid line: the keyword, name, axis and centre, then the
        // three required options. It also makes the fixed indexes below valid.
        if (words.size() < 7) return Fail(kForm);
        sCityStreet street;
        const sCityDistrict& district = mPlan.mDistricts.back();
        street.district = static_cast<int32_t>(mPlan.mDistricts.size()) - 1;
        if (!ParseStreetName(words, street, kForm)) return false;
        const std::optional<double> centre = ParseDecimal(words[3]);
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const double across = northSouth ? district.area.Width() : district.area.Depth();
        // The centre is still in district units here. It must lie strictly between the edges,
        // because a centre on the border would leave a column or row of no width when the grid is
        // made.
        if (!centre || !IsQuarter(*centre) || *centre <= 0 || *centre >= across) {
            return Fail(Quoted(words[3]) + " is not a centre line inside the district, on a quarter unit");
        }
        street.centre = *centre + (northSouth ? district.area.minX : district.area.minY);
        // The street runs through the whole district unless a from or to option shortens it. The
        // defaults must therefore be set before the options are read.
        street.from = northSouth ? district.area.minY : district.area.minX;
        street.to = northSouth ? district.area.maxY : district.area.maxX;
        if (!ParseStreetOptions(words, 4, street, kForm)) return false;
        const double start = northSouth ? district.area.minY : district.area.minX;
        // node= counts from the district's edge, even on a street shortened by from. In a district
        // starting at 240, node=60 lies at 300. The test is strict, so the street's own ends are
        // refused.
        for (double& along : street.midNodes) {
            along += start;
            if (along <= street.from || along >= street.to) return Fail("a street's node lies off the street");
        }
        // This can be tested only now, since the half width depends on the lanes and pavement
        // options.
        const double low = northSouth ? district.area.minX : district.area.minY;
        if (street.centre - street.HalfWidth() < low || street.centre + street.HalfWidth() > low + across) {
            return Fail("the street's pavements leave the district");
        }
        return AddStreet(street);
    }

    // road <name> ns|ew <centre> <from> <to> lanes=<n> lane=<width> pavement=<width> [oneway[=<way>]]
    // in world units: a street between the districts.
    bool ParseRoad(const std::vector<std::string_view>& words) {
        constexpr const char* kForm =
            "expected road <name> ns|ew <centre> <from> <to> lanes=<n> lane=<width> pavement=<width> "
            "[oneway[=north|south|east|west]] in world units";
        // Nine words cover the name, axis, centre, both ends and the three required options.
        if (words.size() < 9) return Fail(kForm);
        sCityStreet street;
        if (!ParseStreetName(words, street, kForm)) return false;
        const std::optional<std::vector<double>> v = Numbers(words, 3, 3);
        // Unlike a district's street, a road gives its ends as plain numbers in world units, so
        // they must be on quarters themselves. Its district is not set, and ParseStreetOptions
        // therefore refuses from, to and node= on it.
        if (!v || !IsQuarter((*v)[0]) || !IsQuarter((*v)[1]) || !IsQuarter((*v)[2])) {
            return Fail("a road's centre line and ends lie on quarter units");
        }
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const double centre = (*v)[0], from = (*v)[1], to = (*v)[2];
        // The two points form a rect of no width, which is enough here: CheckWorldRect looks at
        // the two corners and not at their order. Ends in the wrong order are caught in
        // ParseStreetOptions.
        if (!(northSouth ? CheckWorldRect(centre, from, centre, to) : CheckWorldRect(from, centre, to, centre))) {
            return false;
        }
        street.centre = northSouth ? mPlan.PlanX(centre) : mPlan.PlanY(centre);
        street.from = northSouth ? mPlan.PlanY(from) : mPlan.PlanX(from);
        street.to = northSouth ? mPlan.PlanY(to) : mPlan.PlanX(to);
        if (!ParseStreetOptions(words, 6, street, kForm)) return false;
        if (!Inside(street.Area(), mPlan.Extent())) return Fail("the road leaves the plan's world");
        return AddStreet(street);
    }

    // extend <street> <from> <to>: a district's street goes on past the
    // district's edge, from and to world coordinates along it, one street
    // whose lanes join the roads it crosses out there.
    bool ParseExtend(const std::vector<std::string_view>& words) {
        constexpr const char* kForm = "expected extend <street> <from> <to> in world units along it";
        const std::optional<std::vector<double>> v = words.size() == 4 ? Numbers(words, 2, 2) : std::nullopt;
        const auto found = words.size() == 4 ? std::find_if(mPlan.mStreets.begin(), mPlan.mStreets.end(),
                                                            [&](const sCityStreet& s) { return s.name == words[1]; })
                                             : mPlan.mStreets.end();
        // Two faults share this test. An unknown street name is reported by name only when the
        // numbers were readable; in the other cases the form is shown.
        if (!v || found == mPlan.mStreets.end() || (*v)[1] <= (*v)[0] || !IsQuarter((*v)[0]) || !IsQuarter((*v)[1])) {
            return Fail(found == mPlan.mStreets.end() && v ? "street " + Quoted(words[1]) + " is not given above"
                                                           : kForm);
        }
        // The change is made on a copy, and the stored street is replaced only when the checks
        // below have passed.
        sCityStreet street = *found;
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const double from = northSouth ? mPlan.PlanY((*v)[0]) : mPlan.PlanX((*v)[0]);
        const double to = northSouth ? mPlan.PlanY((*v)[1]) : mPlan.PlanX((*v)[1]);
        if (!(northSouth ? CheckWorldRect(0, (*v)[0], 0, (*v)[1]) : CheckWorldRect((*v)[0], 0, (*v)[1], 0))) return false;
        // The range can only lengthen the street. A district street from 120 to 480 extended with
        // 0 to 300 becomes 0 to 480; a range inside the street changes nothing.
        street.from = std::min(street.from, from);
        street.to = std::max(street.to, to);
        if (!Inside(street.Area(), mPlan.Extent())) return Fail("the street leaves the plan's world");
        const size_t index = static_cast<size_t>(found - mPlan.mStreets.begin());
        // Only the parts past the district are compared, since the part inside was checked when
        // the street was added. The street itself is skipped by its index, or it would overlap its
        // own stored copy.
        for (const sCityStreet& part : PartsOutside(street)) {
            for (size_t i = 0; i < mPlan.mStreets.size(); ++i) {
                const sCityStreet& other = mPlan.mStreets[i];
                if (i != index && other.axis == part.axis && other.Area().Overlaps(part.Area())) {
                    return Fail("the street overlaps " + Quoted(other.name) + " of " + LineOf(mStreetWhere[i]));
                }
            }
        }
        *found = street;
        // From here on messages about this street name the extend line, which decided its present
        // length.
        mStreetWhere[index] = mLines.Where();
        return true;
    }

    // A road whole, or the parts of a district's street past its edges.
    std::vector<sCityStreet> PartsOutside(const sCityStreet& street) const {
        // A negative district marks a road, which has no district of its own, so all of it counts
        // as outside.
        if (street.district < 0) return {street};
        const sCityDistrict& own = mPlan.mDistricts[static_cast<size_t>(street.district)];
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const double ownLow = northSouth ? own.area.minY : own.area.minX;
        const double ownHigh = northSouth ? own.area.maxY : own.area.maxX;
        std::vector<sCityStreet> parts;
        // One piece below the district and one above it, either of which may be empty. A street
        // from 0 to 600 in a district from 120 to 480 gives 0 to 120 and 480 to 600; a street that
        // was not extended gives no parts.
        for (const auto& [low, high] : {std::pair{street.from, ownLow}, std::pair{ownHigh, street.to}}) {
            if (high <= low) continue;
            parts.push_back(street);
            parts.back().from = low;
            parts.back().to = high;
        }
        return parts;
    }

    // Roads and the extended parts of streets keep out of every district,
    // whichever line comes first.
    bool CheckStreetsOutside() {
        // This waits for Resolve because a road may be written above a district that it runs into.
        for (size_t s = 0; s < mPlan.mStreets.size(); ++s) {
            for (const sCityStreet& part : PartsOutside(mPlan.mStreets[s])) {
                for (size_t d = 0; d < mPlan.mDistricts.size(); ++d) {
                    if (!mPlan.mDistricts[d].area.Overlaps(part.Area())) continue;
                    return FailAt(mStreetWhere[s], std::string(part.district < 0 ? "the road" : "the street") +
                                                       " runs into the district of " + LineOf(mDistrictWhere[d]));
                }
            }
        }
        return true;
    }

    bool ParseStreetName(const std::vector<std::string_view>& words, sCityStreet& street, const char* form) {
        street.name = std::string(words[1]);
        // Names are unique over the whole plan and not just in one district, because from, to,
        // extend, heli and track look a street up by name alone.
        if (FindStreet(street.name) != nullptr) return Fail("street " + Quoted(street.name) + " given twice");
        if (words[2] == "ns") {
            street.axis = eStreetAxis::kNorthSouth;
        } else if (words[2] == "ew") {
            street.axis = eStreetAxis::kEastWest;
        } else {
            return Fail(form);
        }
        return true;
    }

    // lanes=<n> or lane=<width>, as every kind of road takes them; false
    // for another option or a bad value.
    static bool ParseLanes(std::string_view key, std::string_view value, int32_t& lanesEachWay, double& laneWidth,
                           bool& hasLanes, bool& hasLane) {
        // The number is read into a local first, so an option that is refused leaves the caller's
        // values as they were.
        int32_t lanes = 0;
        const std::optional<double> width = ParseDecimal(value);
        if (key == "lanes" && ParseNumber(value, 1, kMaxLanes, lanes)) {
            lanesEachWay = lanes;
            hasLanes = true;
            return true;
        }
        if (key == "lane" && width && *width >= 2 && IsQuarter(*width)) {
            laneWidth = *width;
            hasLane = true;
            return true;
        }
        return false;
    }

    bool ParseStreetOptions(const std::vector<std::string_view>& words, size_t first, sCityStreet& street,
                            const char* form) {
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        // All three flags must be set by the end. Lanes, lane width and pavement have no default a
        // plan may lean on, and leaving one out brings the usage text.
        bool hasLanes = false, hasLane = false, hasPavement = false;
        for (size_t i = first; i < words.size(); ++i) {
            // from and to take the next word as a street name, so the index moves on twice. The
            // named street must be of the other axis and the same district and must already have
            // been read.
            if ((words[i] == "from" || words[i] == "to") && i + 1 < words.size() && street.district >= 0) {
                const sCityStreet* end = FindStreet(words[i + 1]);
                if (end == nullptr) return Fail("street " + Quoted(words[i + 1]) + " is not given above");
                if (end->axis == street.axis) return Fail("street " + Quoted(words[i + 1]) + " does not cross it");
                if (end->district != street.district) {
                    return Fail("street " + Quoted(words[i + 1]) + " lies in another district");
                }
                if (words[i] == "from") {
                    // The street starts at the far edge of the carriageway it meets, not at its
                    // centre or near edge, so that the junction covers the full width. Meeting a
                    // street with centre 100 and carriageway half 8, from gives 92 and to gives
                    // 108.
                    street.from = end->centre - end->CarriagewayHalf();
                } else {
                    street.to = end->centre + end->CarriagewayHalf();
                }
                ++i;
                continue;
            }
            if (words[i] == "oneway") {
                street.oneWay = true;
                continue;
            }
            const auto [key, value] = SplitOption(words[i]);
            if (key == "oneway") {
                // Forwards is the direction of growing coordinates, north or east. A bare oneway
                // runs forwards; backwards is set only for south or west.
                const bool forwards = northSouth ? value == "north" : value == "east";
                const bool backwards = northSouth ? value == "south" : value == "west";
                if (!forwards && !backwards) {
                    return Fail("bad street option " + Quoted(words[i]) +
                                (northSouth ? " (a north-south street runs north or south)"
                                            : " (an east-west street runs east or west)"));
                }
                street.oneWay = true;
                street.backwards = backwards;
                continue;
            }
            if (ParseLanes(key, value, street.lanesEachWay, street.laneWidth, hasLanes, hasLane)) continue;
            const std::optional<double> width = ParseDecimal(value);
            if (key == "pavement" && width && *width >= 1 && IsQuarter(*width)) {
                street.pavementWidth = *width;
                hasPavement = true;
            } else if (key == "node" && width && IsQuarter(*width) && street.district >= 0) {
                // The value is stored as written. ParseStreet adds the district's edge afterwards,
                // when the street's final ends are known.
                street.midNodes.push_back(*width);
            } else {
                return Fail("bad street option " + Quoted(words[i]) +
                            " (lanes=1..4, lane=<2 or more>, pavement=<1 or more>, node=<along> on a district's"
                            " street, quarter units)");
            }
        }
        if (!hasLanes || !hasLane || !hasPavement) return Fail(form);
        if (street.from >= street.to) return Fail("the street ends before it starts");
        return true;
    }

    bool AddStreet(const sCityStreet& street) {
        for (size_t i = 0; i < mPlan.mStreets.size(); ++i) {
            const sCityStreet& other = mPlan.mStreets[i];
            // Only streets of the same axis can clash. Overlap with a street across is what makes
            // a junction and is allowed.
            if (other.axis == street.axis && other.Area().Overlaps(street.Area())) {
                return Fail("the street overlaps " + Quoted(other.name) + " of " + LineOf(mStreetWhere[i]));
            }
        }
        mPlan.mStreets.push_back(street);
        // Pushed together with the street, so that both lists keep the same indexes.
        mStreetWhere.push_back(mLines.Where());
        return true;
    }

    const sCityStreet* FindStreet(std::string_view name) const {
        for (const sCityStreet& street : mPlan.mStreets) {
            // The pointer leads into mStreets and is good only until a street is added. Callers
            // use it at once; what has to be kept is found through StreetIndex.
            if (street.name == name) return &street;
        }
        return nullptr;
    }
    std::optional<size_t> StreetIndex(std::string_view name) const {
        for (size_t i = 0; i < mPlan.mStreets.size(); ++i) {
            if (mPlan.mStreets[i].name == name) return i;
        }
        return std::nullopt;
    }

    // ------------------------------------------------------------ resolve

    bool Resolve() {
        if (!mHasDistrict) return FailAt("", "the plan has no district line");
        for (size_t d = 0; d < mPlan.mDistricts.size(); ++d) {
            // The grid has to exist before the blocks can be counted. Blocks of all districts
            // share one list, a run for each district: with 12 blocks in the first and 4 in the
            // second, their firstBlock values are 0 and 12.
            MakeGrid(d);
            sCityDistrict& district = mPlan.mDistricts[d];
            district.firstBlock = mPlan.mBlocks.size();
            mPlan.mBlocks.resize(mPlan.mBlocks.size() + static_cast<size_t>(district.Columns() * district.Rows()));
        }
        if (!CheckStreetsOutside()) return false;
        std::vector<bool> given(mPlan.mBlocks.size(), false);
        for (const sDeferred& line : mDeferred["block"]) {
            if (!ResolveBlock(line, given)) return false;
        }
        for (size_t d = 0; d < mPlan.mDistricts.size(); ++d) {
            const sCityDistrict& district = mPlan.mDistricts[d];
            // The index counts along the rows, so the remainder is the column and the quotient the
            // row. With 4 columns, block 6 is column 2, row 1.
            for (int32_t i = 0; i < district.Columns() * district.Rows(); ++i) {
                if (!given[district.firstBlock + static_cast<size_t>(i)]) {
                    return FailAt(mPlan.mDistricts.size() > 1 ? mDistrictWhere[d] : "",
                                  "block " + std::to_string(i % district.Columns()) + " " +
                                      std::to_string(i / district.Columns()) + " has no block line");
                }
            }
        }
        if (!CheckGround()) return false;
        // Must follow the blocks and the ground check and come before the first surface query.
        // Until it runs, the lists behind StreetsNear and GroundNear are empty, and SurfaceAt
        // would find neither street nor ground rect.
        mPlan.ComputeBreaks();
        // Lone buildings, fences and angled roads go in this order because each later kind is
        // tested against the earlier ones through SurfaceAt. A fence through a building, or a road
        // through either, is thus caught whichever line was written first.
        for (const sDeferred& line : mDeferred["building"]) {
            if (!ResolveLoneBuilding(line)) return false;
        }
        for (const sDeferred& line : mDeferred["fence"]) {
            if (!ResolveFence(line)) return false;
        }
        for (const sDeferred& line : mDeferred["road line"]) {
            if (!ResolveAngledRoad(line)) return false;
        }
        for (const sDeferred& line : mDeferred["start"]) {
            if (!ResolveStart(line)) return false;
        }
        if (mPlan.mStarts.empty()) return FailAt("", "the plan has no start line");
        // Garages come before respawn points and those before shops, since a lot can serve one of
        // them only. Each later kind looks for the marks left by the earlier ones.
        for (const sDeferred& line : mDeferred["garage"]) {
            if (!ResolveGarage(line)) return false;
        }
        for (const sDeferred& line : mDeferred["respawn"]) {
            if (!ResolveRespawn(line)) return false;
        }
        for (const sDeferred& line : mDeferred["shop"]) {
            if (!ResolveShop(line)) return false;
        }
        for (const sDeferred& line : mDeferred["heli"]) {
            if (!ResolveHeli(line)) return false;
        }
        for (const sDeferred& line : mDeferred["track"]) {
            if (!ResolveTrack(line)) return false;
        }
        for (const sDeferred& line : mDeferred["zone"]) {
            if (!ResolveZone(line)) return false;
        }
        for (const sDeferred& line : mDeferred["effect"]) {
            if (!ResolveEffect(line)) return false;
        }
        for (const sDeferred& line : mDeferred["bench"]) {
            if (!ResolveBench(line)) return false;
        }
        for (const sDeferred& line : mDeferred["pickup"]) {
            if (!ResolvePickup(line)) return false;
        }
        for (const sDeferred& line : mDeferred["footpath"]) {
            if (!ResolveFootpath(line)) return false;
        }
        for (const sDeferred& line : mDeferred["cargen"]) {
            if (!ResolveCarGenerator(line)) return false;
        }
        // Places are checked last, when the rest of the plan is complete.
        if (!mPlan.mPlaces.Check(mPlan, mError)) return FailAt("", mError);
        return true;
    }

    void MakeGrid(size_t d) {
        sCityDistrict& district = mPlan.mDistricts[d];
        // The edges are the district's borders plus the centre line of each of its streets across
        // that axis. A district from 0 to 360 with north-south streets at 120 and 240 gets edges
        // 0, 120, 240 and 360, so three columns. A street that runs only part of the way still
        // divides the whole grid, which leaves the ground beyond its end in two blocks.
        std::vector<double> columns{district.area.minX, district.area.maxX};
        std::vector<double> rows{district.area.minY, district.area.maxY};
        for (const sCityStreet& street : mPlan.mStreets) {
            if (street.district != static_cast<int32_t>(d)) continue;
            (street.axis == eStreetAxis::kNorthSouth ? columns : rows).push_back(street.centre);
        }
        std::sort(columns.begin(), columns.end());
        std::sort(rows.begin(), rows.end());
        district.columnEdges = columns;
        district.rowEdges = rows;
    }

    // "line N" of a line's place "line N: ".
    static std::string LineOf(std::string where) {
        while (!where.empty() && (where.back() == ' ' || where.back() == ':')) where.pop_back();
        return where;
    }

    // The rect lies wholly in one of the districts' water blocks.
    bool InsideWaterBlock(const sPlanRect& area) {
        for (const sDeferred& blockLine : mDeferred["block"]) {
            const sCityDistrict& district = mPlan.mDistricts[blockLine.district];
            int32_t column = 0, row = 0;
            // The block lines have passed ResolveBlock by now, so the cell is only being read
            // again from its words.
            if (!ParseNumber(blockLine.words[1], 0, district.Columns() - 1, column) ||
                !ParseNumber(blockLine.words[2], 0, district.Rows() - 1, row)) {
                continue;
            }
            const sCityBlock& block = mPlan.BlockAt(blockLine.district, column, row);
            // The rect has to fit into a single block. One that spans two water blocks side by
            // side is not accepted here. A water block's land is its full bounds, out to the
            // street centre lines.
            if (block.use == eBlockUse::kWater && Inside(area, block.land)) return true;
        }
        return false;
    }

    // Ground rects against the districts and each other: water in a
    // district that is no basin, a floor through a building, over a
    // carriageway or over another floor are refused, naming both lines.
    bool CheckGround() {
        for (size_t i = 0; i < mGroundLines.size(); ++i) {
            const sGroundLine& line = mGroundLines[i];
            const sCityGroundRect& ground = mPlan.mGround[line.ground];
            // Land may lie round and under the districts, which give their
            // own ground; water there keeps off their buildings.
            if (ground.kind == eCityGround::kLand) continue;
            if (ground.kind == eCityGround::kWater) {
                for (size_t d = 0; d < mPlan.mDistricts.size(); ++d) {
                    if (!mPlan.mDistricts[d].area.Overlaps(ground.area)) continue;
                    // A rect of water can touch more than one district, and it must satisfy the
                    // rules of each one it overlaps.
                    if (!CheckBasin(line, ground.area, d)) return false;
                }
                continue;
            }
            // Down at the water a floor is a landing stage or its steps:
            // on land it would be a pit the plan has no walls for. A
            // district's harbour water holds one as the open water does.
            if (ground.height <= cCityPlan::kKerbHeight &&
                std::none_of(mPlan.mGround.begin(), mPlan.mGround.end(), [&](const sCityGroundRect& water) {
                    return water.kind == eCityGround::kWater && Inside(ground.area, water.area);
                }) && !InsideWaterBlock(ground.area)) {
                return FailAt(line.where,
                              "a floor at or below the kerb (0.25) lies inside one water line's rect or one water "
                              "block of a district");
            }
            // A floor over water is a pier or a jetty; over another floor it
            // would leave two heights at one point.
            for (size_t j = 0; j < i; ++j) {
                // Looking only at earlier lines compares a pair once and puts the blame on the
                // later of the two.
                const sCityGroundRect& other = mPlan.mGround[mGroundLines[j].ground];
                if (other.kind != eCityGround::kFloor || !other.area.Overlaps(ground.area)) continue;
                return FailAt(line.where, "the floor overlaps the floor of " + LineOf(mGroundLines[j].where));
            }
            for (size_t s = 0; s < mPlan.mStreets.size(); ++s) {
                // Only the carriageway is closed to a floor. It may cover a pavement, where
                // StreetOrBlockAt lets the floor win.
                if (mPlan.mStreets[s].Carriageway().Overlaps(ground.area)) {
                    return FailAt(line.where, "the floor covers the carriageway of street " +
                                                  Quoted(mPlan.mStreets[s].name) + " of " + LineOf(mStreetWhere[s]));
                }
            }
            for (const sDeferred& blockLine : mDeferred["block"]) {
                const sCityDistrict& district = mPlan.mDistricts[blockLine.district];
                int32_t column = 0, row = 0;
                if (!ParseNumber(blockLine.words[1], 0, district.Columns() - 1, column) ||
                    !ParseNumber(blockLine.words[2], 0, district.Rows() - 1, row)) {
                    continue;
                }
                const sCityBlock& block = mPlan.BlockAt(blockLine.district, column, row);
                // Car parks are left out, so a floor may lie over them but not over a lot with a
                // building.
                const auto clash = std::find_if(block.lots.begin(), block.lots.end(), [&](const sCityLot& lot) {
                    return !lot.parking && lot.area.Overlaps(ground.area);
                });
                if (clash != block.lots.end()) {
                    return FailAt(line.where, "the floor runs through a building of " + LineOf(blockLine.where) +
                                                  " (lot " + std::to_string(clash - block.lots.begin()) + ")");
                }
            }
        }
        return true;
    }

    // Water inside a district is a basin: a pond in a park, a dock over a
    // block's car parks, joined to other water under the streets it
    // crosses, which bridge it. It keeps off the buildings and squares,
    // and crosses a street wholly or not at all, so that no deck ends
    // half way across.
    bool CheckBasin(const sGroundLine& line, const sPlanRect& area, size_t district) {
        const std::string of = " of " + LineOf(mDistrictWhere[district]);
        // A basin belongs wholly to its district. Open water may touch a district's edge from
        // outside but not reach across it.
        if (!Inside(area, mPlan.mDistricts[district].area)) {
            return FailAt(line.where, "the water overlaps the district" + of + " without lying inside it");
        }
        for (const sDeferred& blockLine : mDeferred["block"]) {
            if (blockLine.district != district) continue;
            const sCityDistrict& d = mPlan.mDistricts[district];
            int32_t column = 0, row = 0;
            if (!ParseNumber(blockLine.words[1], 0, d.Columns() - 1, column) ||
                !ParseNumber(blockLine.words[2], 0, d.Rows() - 1, row)) {
                continue;
            }
            const sCityBlock& block = mPlan.BlockAt(district, column, row);
            // Squares and buildings are refused. Parks, car parks and water blocks are passed over
            // and may hold the basin.
            if (!block.land.Overlaps(area)) continue;
            if (block.use == eBlockUse::kSquare) {
                return FailAt(line.where, "the water covers the square of " + LineOf(blockLine.where));
            }
            const auto clash = std::find_if(block.lots.begin(), block.lots.end(), [&](const sCityLot& lot) {
                return !lot.parking && lot.area.Overlaps(area);
            });
            if (clash != block.lots.end()) {
                return FailAt(line.where, "the water covers a building of " + LineOf(blockLine.where) + " (lot " +
                                              std::to_string(clash - block.lots.begin()) + ")");
            }
        }
        for (size_t s = 0; s < mPlan.mStreets.size(); ++s) {
            const sCityStreet& street = mPlan.mStreets[s];
            if (!street.Area().Overlaps(area)) continue;
            const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
            const double low = northSouth ? area.minX : area.minY;
            const double high = northSouth ? area.maxX : area.maxY;
            // The water must reach both outer pavement edges. For a street with centre 200 and
            // half width 14 it has to start at 186 or less and end at 214 or more.
            if (low > street.centre - street.HalfWidth() || high < street.centre + street.HalfWidth()) {
                return FailAt(line.where, "the water ends part way across street " + Quoted(street.name) + " of " +
                                              LineOf(mStreetWhere[s]));
            }
        }
        return true;
    }

    size_t BlockIndex(const sDeferred& line, int32_t column, int32_t row) const {
        const sCityDistrict& district = mPlan.mDistricts[line.district];
        // Blocks lie row by row from the south-west corner. In a district of 4 columns whose first
        // block is 12, column 1 of row 2 is block 21.
        return district.firstBlock + static_cast<size_t>(row * district.Columns() + column);
    }

    bool ParseBlockCell(const sDeferred& line, size_t first, int32_t& column, int32_t& row) {
        const sCityDistrict& district = mPlan.mDistricts[line.district];
        // The word count is tested first, so a short line is reported and not read past its end.
        // first is the position of the column word, which differs between kinds of line.
        if (line.words.size() <= first + 1 || !ParseNumber(line.words[first], 0, district.Columns() - 1, column) ||
            !ParseNumber(line.words[first + 1], 0, district.Rows() - 1, row)) {
            return FailAt(line.where, "expected a block column 0.." + std::to_string(district.Columns() - 1) +
                                          " and row 0.." + std::to_string(district.Rows() - 1));
        }
        return true;
    }

    // A point given in its district's units, in the plan's; none when it
    // lies outside that district.
    std::optional<sCityPoint> LocalPoint(const sDeferred& line, std::optional<double> x,
                                         std::optional<double> y) const {
        // Takes the results of ParseDecimal directly, so a word that is no number and a point
        // outside the district give the same empty answer.
        if (!x || !y) return std::nullopt;
        const sPlanRect& area = mPlan.mDistricts[line.district].area;
        const sCityPoint p{area.minX + *x, area.minY + *y};
        if (!area.Contains(p.x, p.y)) return std::nullopt;
        return p;
    }

    // The point of a line whose words from `at` are <x> <y> in its
    // district's units or world <x> <y> anywhere on the plan; `at` moves past
    // them. None when they are missing or the point lies outside.
    std::optional<sCityPoint> LinePoint(const sDeferred& line, size_t& at) {
        const std::vector<std::string>& w = line.words;
        // The word world switches this one point to world units. The result is in plan units
        // either way, so callers need not know which form was used.
        if (at < w.size() && w[at] == "world") {
            if (w.size() < at + 3) return std::nullopt;
            const std::optional<double> x = ParseDecimal(w[at + 1]);
            const std::optional<double> y = ParseDecimal(w[at + 2]);
            // The position moves on before the point is judged, but stays put when words are
            // missing. Callers therefore test the point first and only then trust the position.
            at += 3;
            if (!x || !y || !InWorldLimits(*x, *y) || !mPlan.Extent().Contains(mPlan.PlanX(*x), mPlan.PlanY(*y))) {
                return std::nullopt;
            }
            return sCityPoint{mPlan.PlanX(*x), mPlan.PlanY(*y)};
        }
        if (w.size() < at + 2) return std::nullopt;
        const std::optional<sCityPoint> p = LocalPoint(line, ParseDecimal(w[at]), ParseDecimal(w[at + 1]));
        at += 2;
        return p;
    }

    bool ResolveBlock(const sDeferred& line, std::vector<bool>& given) {
        const std::vector<std::string>& w = line.words;
        int32_t column = 0;
        int32_t row = 0;
        if (!ParseBlockCell(line, 1, column, row)) return false;
        if (w.size() < 4) return FailAt(line.where, "expected block <column> <row> buildings|park|square|water ...");
        const size_t index = BlockIndex(line, column, row);
        if (given[index]) return FailAt(line.where, "block " + w[1] + " " + w[2] + " given twice");
        given[index] = true;
        sCityBlock& block = mPlan.mBlocks[index];
        const sCityDistrict& district = mPlan.mDistricts[line.district];
        // The block was created empty when the grid was made; only now does it learn its place and
        // use. Its bounds run from one centre line to the next, so neighbouring blocks share an
        // edge in the middle of the street.
        block.district = static_cast<int32_t>(line.district);
        block.column = column;
        block.row = row;
        block.bounds = {district.columnEdges[static_cast<size_t>(column)], district.rowEdges[static_cast<size_t>(row)],
                        district.columnEdges[static_cast<size_t>(column) + 1],
                        district.rowEdges[static_cast<size_t>(row) + 1]};
        const std::string& use = w[3];
        if (use == "water") {
            if (w.size() != 4) return FailAt(line.where, "a water block takes nothing more");
            block.use = eBlockUse::kWater;
            // Water keeps the whole cell, under the streets beside it as well, and skips MakeLand.
            // SurfaceAt then tells from the blocks on both sides whether a street is a bridge.
            block.land = block.bounds;
            return true;
        }
        // The land must be known before MakeLots divides it. Parks and squares use it for their
        // paths, trees and stalls.
        if (!MakeLand(line, block)) return false;
        if (use == "park" || use == "square") {
            block.use = use == "park" ? eBlockUse::kPark : eBlockUse::kSquare;
            for (size_t i = 4; i < w.size(); ++i) {
                const auto [key, value] = SplitOption(w[i]);
                // An option of the other use counts as unknown, so stalls= on a park is refused.
                // What is not given keeps the block's default.
                if (key == "trees" && ParseNumber(value, 0, kMaxTrees, block.trees)) continue;
                if (key == "stalls" && use == "square" && ParseNumber(value, 0, kMaxStalls, block.stalls)) continue;
                return FailAt(line.where, "bad " + use + " option " + Quoted(w[i]) +
                                              (use == "park" ? " (trees=0..64)" : " (trees=0..64, stalls=0..8)"));
            }
            return true;
        }
        if (use != "buildings") {
            return FailAt(line.where, "unknown block use " + Quoted(use) + " (buildings, park, square or water)");
        }
        return MakeLots(line, block);
    }

    // The block's bounds less the streets along its sides; a street that
    // ends part way along a side, or runs into the block, is refused. The
    // ends of a side lie inside the streets across it, where a street
    // running into them may end.
    bool MakeLand(const sDeferred& line, sCityBlock& block) {
        block.land = block.bounds;
        // The widest half width in the district is used as the margin at both ends of a side,
        // since a street running into another may stop anywhere within that one's width.
        double inset = 0;
        for (const sCityStreet& street : mPlan.mStreets) {
            if (street.district == block.district) inset = std::max(inset, street.HalfWidth());
        }
        for (const sCityStreet& street : mPlan.mStreets) {
            if (street.district != block.district) continue;
            const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
            const double low = (northSouth ? block.bounds.minY : block.bounds.minX) + inset;
            const double high = (northSouth ? block.bounds.maxY : block.bounds.maxX) - inset;
            const double sideLow = northSouth ? block.bounds.minX : block.bounds.minY;
            const double sideHigh = northSouth ? block.bounds.maxX : block.bounds.maxY;
            // An exact comparison is right here, because the bounds were copied from these same
            // centre values in MakeGrid.
            if (street.centre != sideLow && street.centre != sideHigh) continue;
            // With bounds from 0 to 200 and a margin of 14, the part that matters is 14 to 186. A
            // street ending at 10 does not run along this side, one ending at 190 runs along all
            // of it, and one ending at 100 is refused below.
            if (street.to <= low || street.from >= high) continue;
            if (street.from > low || street.to < high) {
                return FailAt(line.where, "street " + Quoted(street.name) + " ends part way along block " +
                                              std::to_string(block.column) + " " + std::to_string(block.row));
            }
            // The reference picks the one edge of the land on the street's side, which then moves
            // in from the centre line by half the street's width. A side with no street along it
            // keeps its place.
            double& edge = street.centre == sideLow ? (northSouth ? block.land.minX : block.land.minY)
                                                    : (northSouth ? block.land.maxX : block.land.maxY);
            edge = street.centre == sideLow ? street.centre + street.HalfWidth() : street.centre - street.HalfWidth();
        }
        if (block.land.Width() < 4 || block.land.Depth() < 4) {
            return FailAt(line.where, "the streets leave block " + std::to_string(block.column) + " " +
                                          std::to_string(block.row) + " no land");
        }
        // This looks at all streets, not just the district's own, so a street that crosses the
        // inside of a block is found wherever it comes from.
        for (size_t i = 0; i < mPlan.mStreets.size(); ++i) {
            const sCityStreet& street = mPlan.mStreets[i];
            if (street.Area().Overlaps(block.land)) {
                return FailAt(line.where, "street " + Quoted(street.name) + " of " + LineOf(mStreetWhere[i]) +
                                              " runs into block " + std::to_string(block.column) + " " +
                                              std::to_string(block.row));
            }
        }
        return true;
    }

    bool MakeLots(const sDeferred& line, sCityBlock& block) {
        const std::vector<std::string>& w = line.words;
        int32_t across = 0;
        int32_t deep = 0;
        // The layout word is split at its x: "4x2" means 4 lots across and 2 deep. The search
        // gives npos for a missing word too, so w[4] is not read in that case.
        const size_t x = w.size() > 4 ? w[4].find('x') : std::string::npos;
        if (x == std::string::npos ||
            !ParseNumber(std::string_view(w[4]).substr(0, x), 1, kMaxLotsPerSide, across) ||
            !ParseNumber(std::string_view(w[4]).substr(x + 1), 1, kMaxLotsPerSide, deep)) {
            return FailAt(line.where, "expected buildings <across>x<deep> (1 to 8 each) and a lot each");
        }
        const size_t count = static_cast<size_t>(across * deep);
        if (w.size() != 5 + count) {
            // The complaint goes to the last word's line, which after continuation lines is where
            // lots are missing or too many.
            return FailAt(line.wordWhere.back(), std::to_string(count) + " lots expected, " +
                                                     std::to_string(w.size() - 5) + " given");
        }
        block.lotsAcross = across;
        block.lotsDeep = deep;
        // Lots run from west to east and then northwards, in the order they are written. Lot 5 of
        // a 4x2 layout is column 1 of row 1.
        for (size_t i = 0; i < count; ++i) {
            const int32_t col = static_cast<int32_t>(i) % across;
            const int32_t row = static_cast<int32_t>(i) / across;
            sCityLot lot;
            const sPlanRect& land = block.land;
            // A lot's far edge and its neighbour's near edge come from the same expression, so
            // they round alike and leave no gap. The last one takes the land's own edge. Land 100
            // wide in three gives edges at 33.25, 66.75 and 100.
            lot.area = {SnapQuarter(land.minX + land.Width() * col / across),
                        SnapQuarter(land.minY + land.Depth() * row / deep),
                        col + 1 == across ? land.maxX : SnapQuarter(land.minX + land.Width() * (col + 1) / across),
                        row + 1 == deep ? land.maxY : SnapQuarter(land.minY + land.Depth() * (row + 1) / deep)};
            const std::string& entry = w[5 + i];
            if (entry == "parking") {
                lot.parking = true;
            } else if (!ReadBuilding(entry, lot)) {
                return FailAt(line.wordWhere[5 + i], "lot " + Quoted(entry) +
                                              " is neither parking nor <height 6..120>/<brick|stone|stucco|glass|"
                                              "concrete>");
            }
            block.lots.push_back(lot);
        }
        return true;
    }

    // <height>/<style>: a building's height and style into the lot.
    static bool ReadBuilding(std::string_view entry, sCityLot& lot) {
        // The entry is cut at its first slash. Height and style are both checked before the lot is
        // touched, so a refused entry changes nothing in it.
        const size_t slash = entry.find('/');
        if (slash == std::string_view::npos) return false;
        const std::optional<double> height = ParseDecimal(entry.substr(0, slash));
        const std::string_view style = entry.substr(slash + 1);
        const auto named =
            std::find_if(std::begin(kStyles), std::end(kStyles), [&](const sStyleName& s) { return style == s.name; });
        if (!height || !IsQuarter(*height) || *height < kMinBuildingHeight || *height > kMaxBuildingHeight ||
            named == std::end(kStyles)) {
            return false;
        }
        lot.height = *height;
        lot.style = named->style;
        return true;
    }

    // building <x0> <y0> <x1> <y1> <height>/<style>: a building on open land
    // out of the districts, on quarter units, every part of it over land or
    // a yard (no water, floor, road or other building).
    bool ResolveLoneBuilding(const sDeferred& line) {
        // The corners lie on quarter units, and so do the edges of streets, floors and lots, so
        // one sample for each quarter square is enough to find a clash. A building of 40 by 30
        // takes 19200 samples.
        static constexpr double kStep = 0.25;
        const std::vector<std::string>& w = line.words;
        const char* usage =
            "expected building <x0> <y0> <x1> <y1> <height 6..120>/<brick|stone|stucco|glass|concrete> in world units";
        std::vector<double> v;
        // Stops before the sixth word, which is height and style. A line with too few numbers
        // leaves v short, and the size tests in the next check come before its elements are read.
        for (size_t i = 1; i < w.size() && i < 5; ++i) {
            const std::optional<double> value = ParseDecimal(w[i]);
            if (!value || !IsQuarter(*value)) return FailAt(line.where, usage);
            v.push_back(*value);
        }
        sCityLot lot;
        if (w.size() != 6 || v.size() != 4 || v[0] >= v[2] || v[1] >= v[3] || !ReadBuilding(w[5], lot)) {
            return FailAt(line.where, usage);
        }
        if (!CheckWorldRect(v[0], v[1], v[2], v[3])) return FailAt(line.where, mError);
        lot.area = {mPlan.PlanX(v[0]), mPlan.PlanY(v[1]), mPlan.PlanX(v[2]), mPlan.PlanY(v[3])};
        for (double y = lot.area.minY; y < lot.area.maxY; y += kStep) {
            for (double x = lot.area.minX; x < lot.area.maxX; x += kStep) {
                const sSurfaceAt at = mPlan.SurfaceAt(x, y);
                const bool inDistrict = std::any_of(mPlan.mDistricts.begin(), mPlan.mDistricts.end(),
                                                    [&](const sCityDistrict& d) { return d.area.Contains(x, y); });
                // Grass and yards are the only kinds allowed. An earlier lone building answers as
                // kBuilding and is refused with the rest. A district is excluded by its area,
                // because a park's grass there would otherwise pass.
                if (inDistrict || at.floor || at.overWater || (at.kind != eSurface::kGrass && at.kind != eSurface::kSquare)) {
                    return FailAt(line.where, "a building out of the districts stands on open land or a yard, not in a "
                                              "district, on the water, a floor, a road or another building");
                }
            }
        }
        mPlan.mLoneBuildings.push_back(lot);
        return true;
    }

    // road <name> line <x0> <y0> <x1> <y1> lanes=<n> lane=<width> [oneway]
    // in world units: from a point on one street's centre line to a point on
    // another's, over open land, a district's car parks and the streets it
    // crosses.
    bool ResolveAngledRoad(const sDeferred& line) {
        static constexpr double kStep = 0.25;
        const std::vector<std::string>& w = line.words;
        const char* usage =
            "expected road <name> line <x0> <y0> <x1> <y1> lanes=<n> lane=<width> [oneway] in world units, "
            "on quarter units";
        if (w.size() < 9) return FailAt(line.where, usage);
        sCityAngledRoad road;
        road.name = w[1];
        // Angled roads are not in mStreets, so both lists have to be searched to keep names
        // unique.
        const bool taken = FindStreet(road.name) != nullptr ||
                           std::any_of(mPlan.mAngledRoads.begin(), mPlan.mAngledRoads.end(),
                                       [&](const sCityAngledRoad& r) { return r.name == road.name; });
        if (taken) return FailAt(line.where, "street " + Quoted(road.name) + " given twice");
        std::vector<double> v;
        for (size_t i = 3; i < 7; ++i) {
            const std::optional<double> value = ParseDecimal(w[i]);
            if (!value || !IsQuarter(*value)) return FailAt(line.where, usage);
            v.push_back(*value);
        }
        if (!CheckWorldRect(v[0], v[1], v[2], v[3])) return FailAt(line.where, mError);
        road.from = {mPlan.PlanX(v[0]), mPlan.PlanY(v[1])};
        road.to = {mPlan.PlanX(v[2]), mPlan.PlanY(v[3])};
        // Equality on one axis is enough to refuse. It also rules out a road of no length and
        // keeps the division by the axis span in AngledRoadStreets from being one by zero.
        if (road.from.x == road.to.x || road.from.y == road.to.y) {
            return FailAt(line.where, "a road along a grid line is a road ns or ew");
        }
        bool hasLanes = false, hasLane = false;
        for (size_t i = 7; i < w.size(); ++i) {
            if (w[i] == "oneway") {
                road.oneWay = true;
                continue;
            }
            const auto [key, value] = SplitOption(w[i]);
            if (!ParseLanes(key, value, road.lanesEachWay, road.laneWidth, hasLanes, hasLane)) {
                return FailAt(line.where, "bad road option " + Quoted(w[i]) + " (lanes=1..4, lane=<2 or more>)");
            }
        }
        if (!hasLanes || !hasLane) return FailAt(line.where, usage);
        mPlan.mAngledRoads.push_back(road);
        const std::vector<cCityPlan::sAngledCrossing> crossings = mPlan.AngledRoadStreets(road);
        // An end lying on a centre line gives exactly 0 or 1, since the numerator is then zero or
        // equal to the denominator. A road that stops a quarter unit short is refused.
        for (const double end : {0.0, 1.0}) {
            if (std::none_of(crossings.begin(), crossings.end(),
                             [&](const cCityPlan::sAngledCrossing& c) { return c.t == end; })) {
                return FailAt(line.where, "the road's ends lie on the centre lines of the streets it joins");
            }
        }
        // Its lanes lie on the land, a district's car parks and the streets
        // it crosses: never on water, a floor, a building, a fence, or a
        // district's park or square.
        const double length = road.Length();
        const double half = road.CarriagewayHalf();
        // The unit vector to the left of the road, its direction turned by a quarter. For a road
        // heading along 3,4 with length 5 it is -0.8,0.6.
        const double sideX = -(road.to.y - road.from.y) / length;
        const double sideY = (road.to.x - road.from.x) / length;
        for (double along = 0; along <= length; along += kStep) {
            const sCityPoint centre = road.At(along / length);
            // Both edges and the middle of the carriageway are sampled at quarter-unit steps along
            // the road.
            for (const double across : {-half, 0.0, half}) {
                const double x = centre.x + sideX * across;
                const double y = centre.y + sideY * across;
                const sSurfaceAt at = mPlan.SurfaceAt(x, y);
                const bool inDistrict = std::any_of(mPlan.mDistricts.begin(), mPlan.mDistricts.end(),
                                                    [&](const sCityDistrict& d) { return d.area.Contains(x, y); });
                const bool street = at.kind == eSurface::kRoad || at.kind == eSurface::kJunction ||
                                    at.kind == eSurface::kCrossing || at.kind == eSurface::kKerb ||
                                    at.kind == eSurface::kPavement;
                // Inside a district the road may use streets and car parks. Outside one, grass and
                // yards pass as well, because only the tests for water, floors and solids apply
                // there.
                const bool districtGround = street || at.kind == eSurface::kParking;
                if ((inDistrict && !districtGround) || at.floor || at.overWater || at.Wet() ||
                    at.kind == eSurface::kBuilding || at.building >= 0 || at.fence >= 0) {
                    return FailAt(line.where, "the road runs over open land, car parks and streets only, not on the "
                                              "water, a floor, a building, a fence, a park or a square");
                }
            }
        }
        return true;
    }

    // fence <x0> <y0> <x1> <y1> <height>: a thin wall on open land or a yard
    // out of the districts, on quarter units, kept like a lone building off
    // the water, the floors, the roads and every other solid.
    bool ResolveFence(const sDeferred& line) {
        // The same quarter grid as for lone buildings, but with the sample point moved to the
        // middle of the square.
        static constexpr double kStep = 0.25;
        const std::vector<std::string>& w = line.words;
        const char* usage =
            "expected fence <x0> <y0> <x1> <y1> <height 2.5..6> in world units on quarter units, 0.25 or 0.5 across";
        std::vector<double> v;
        for (size_t i = 1; i < w.size(); ++i) {
            const std::optional<double> value = ParseDecimal(w[i]);
            if (!value || !IsQuarter(*value)) return FailAt(line.where, usage);
            v.push_back(*value);
        }
        // The shorter side is the thickness. Since it is on quarters and above zero, 0.25 and 0.5
        // are the two values that pass. The count is tested first, so the indexes after it are
        // valid.
        if (v.size() != 5 || v[0] >= v[2] || v[1] >= v[3] ||
            std::min(v[2] - v[0], v[3] - v[1]) > kMaxFenceThickness || v[4] < kMinFenceHeight ||
            v[4] > kMaxFenceHeight) {
            return FailAt(line.where, usage);
        }
        if (!CheckWorldRect(v[0], v[1], v[2], v[3])) return FailAt(line.where, mError);
        // A fence keeps its own height. Once it is in mFences, SurfaceAt reports it as solid, so a
        // later fence across it is refused.
        const sCityFence fence{{mPlan.PlanX(v[0]), mPlan.PlanY(v[1]), mPlan.PlanX(v[2]), mPlan.PlanY(v[3])}, v[4]};
        for (double y = fence.area.minY; y < fence.area.maxY; y += kStep) {
            for (double x = fence.area.minX; x < fence.area.maxX; x += kStep) {
                // Sampled in the middle of each quarter square, which a
                // neighbour's edge on the fence's own edge does not reach.
                const double cx = x + kStep / 2;
                const double cy = y + kStep / 2;
                const sSurfaceAt at = mPlan.SurfaceAt(cx, cy);
                const bool inDistrict = std::any_of(mPlan.mDistricts.begin(), mPlan.mDistricts.end(),
                                                    [&](const sCityDistrict& d) { return d.area.Contains(cx, cy); });
                if (inDistrict || at.floor || at.overWater || (at.kind != eSurface::kGrass && at.kind != eSurface::kSquare)) {
                    return FailAt(line.where, "a fence stands on open land or a yard, not in a district, on the water, "
                                              "a floor, a road, a building or another fence");
                }
            }
        }
        mPlan.mFences.push_back(fence);
        return true;
    }

    bool ResolveStart(const sDeferred& line) {
        size_t at = 1;
        const std::optional<sCityPoint> p = LinePoint(line, at);
        // The position must have reached the end of the line, so words left over after the point
        // are an error and not ignored.
        if (!p || at != line.words.size()) {
            return FailAt(line.where, "expected start <x> <y> inside the district, or start world <x> <y>");
        }
        const double* x = &p->x;
        const double* y = &p->y;
        const eSurface kind = mPlan.SurfaceAt(*x, *y).kind;
        // The allowed kinds are those StreetOrBlockAt gives along a street, with the pavement kind
        // also covering ground of a buildings block outside its lots. A park path or a car park is
        // refused.
        if (kind != eSurface::kRoad && kind != eSurface::kJunction && kind != eSurface::kCrossing &&
            kind != eSurface::kKerb && kind != eSurface::kPavement) {
            return FailAt(line.where, "a start must lie on a road or a pavement");
        }
        mPlan.mStarts.push_back({*x, *y});
        return true;
    }

    bool ResolveEffect(const sDeferred& line) {
        const std::vector<std::string>& w = line.words;
        // Effects have no world form, so the point is read in district units and has to lie in the
        // district of the line above.
        const std::optional<sCityPoint> p = w.size() == 4 ? LocalPoint(line, ParseDecimal(w[2]), ParseDecimal(w[3]))
                                                          : std::nullopt;
        const std::optional<double> x = p ? std::optional<double>(p->x) : std::nullopt;
        const std::optional<double> y = p ? std::optional<double>(p->y) : std::nullopt;
        if (!x || !y || (w[1] != "steam" && w[1] != "fountain")) {
            return FailAt(line.where, "expected effect steam|fountain <x> <y> inside the district");
        }
        const eSurface kind = mPlan.SurfaceAt(*x, *y).kind;
        if (kind == eSurface::kBuilding || kind == eSurface::kWater) {
            return FailAt(line.where, "an effect must stand on open ground, not in a building or the water");
        }
        mPlan.mEffects.push_back({w[1] == "steam" ? eCityEffect::kSteamVent : eCityEffect::kFountainJet, *x, *y});
        return true;
    }

    // bench [world] <x> <y> n|e|s|w [work]
    bool ResolveBench(const sDeferred& line) {
        const std::vector<std::string>& w = line.words;
        size_t at = 1;
        const std::optional<sCityPoint> p = LinePoint(line, at);
        const std::optional<eFacing> facing = at < w.size() ? ParseFacing(w[at]) : std::nullopt;
        // Exactly one more word is allowed after the facing, and it must be work. Any other ending
        // fails the next test.
        const bool work = at + 2 == w.size() && w[at + 1] == "work";
        if (!p || !facing || (at + 1 != w.size() && !work)) {
            return FailAt(line.where,
                          "expected bench <x> <y> n|e|s|w [work] inside the district, or bench world <x> <y> n|e|s|w [work]");
        }
        const eSurface kind = mPlan.SurfaceAt(p->x, p->y).kind;
        // A workbench has the wider choice: grass, a yard, a car park or a kerb will do. An
        // ordinary bench is held to pavements and park paths.
        if (work && (kind == eSurface::kBuilding || kind == eSurface::kWater || kind == eSurface::kRoad ||
                     kind == eSurface::kJunction || kind == eSurface::kCrossing)) {
            return FailAt(line.where, "a workbench must stand on open ground, not in a building, the water or a carriageway");
        }
        if (!work && kind != eSurface::kPavement && kind != eSurface::kPath) {
            return FailAt(line.where, "a bench must stand on a pavement or a park path");
        }
        // Indexed by the facing's number, so this table depends on the enum counting north, east,
        // south, west from 0.
        static constexpr int32_t kDegrees[] = {0, 90, 180, 270};
        (work ? mPlan.mWorkbenches : mPlan.mBenches).push_back({p->x, p->y, kDegrees[static_cast<size_t>(*facing)]});
        return true;
    }

    // footpath <x0> <y0> <x1> <y1>: a short walk on open ground, every
    // step of it off the buildings, the water and the carriageways.
    bool ResolveFootpath(const sDeferred& line) {
        static constexpr double kLongest = 40;
        static constexpr double kStep = 0.25;
        const char* usage = "expected footpath <x0> <y0> <x1> <y1> in world units, at most 40 long";
        const std::vector<std::string>& w = line.words;
        std::vector<double> v;
        for (size_t i = 1; i < w.size(); ++i) {
            const std::optional<double> value = ParseDecimal(w[i]);
            if (!value) return FailAt(line.where, usage);
            v.push_back(*value);
        }
        if (v.size() != 4 || !InWorldLimits(v[0], v[1]) || !InWorldLimits(v[2], v[3])) return FailAt(line.where, usage);
        const sCityFootpath path{{mPlan.PlanX(v[0]), mPlan.PlanY(v[1])}, {mPlan.PlanX(v[2]), mPlan.PlanY(v[3])}};
        const double length = std::hypot(path.to.x - path.from.x, path.to.y - path.from.y);
        if (length <= 0 || length > kLongest) return FailAt(line.where, usage);
        // Rounding up keeps the spacing at a quarter unit or less: a path of 10.1 takes 41 steps.
        // The length is above zero here, so there is at least one step and the division below is
        // sound. Both ends are sampled.
        const auto steps = static_cast<int32_t>(std::ceil(length / kStep));
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double x = path.from.x + (path.to.x - path.from.x) * t;
            const double y = path.from.y + (path.to.y - path.from.y) * t;
            const eSurface kind = mPlan.SurfaceAt(x, y).kind;
            if (kind == eSurface::kBuilding || kind == eSurface::kWater || kind == eSurface::kRoad ||
                kind == eSurface::kJunction || kind == eSurface::kCrossing) {
                return FailAt(line.where, "a footpath runs on open ground, not through a building, the water or a "
                                          "carriageway");
            }
        }
        mPlan.mFootpaths.push_back(path);
        return true;
    }

    // The kind by name, or a weapon's kind by its number.
    static std::optional<uint8_t> PickupKind(std::string_view word) {
        // Kinds in this table can be written by name only: "1" for health is refused, because the
        // number test below does not cover them.
        static constexpr std::pair<std::string_view, uint8_t> kNames[] = {
            {"money", 0}, {"health", 1}, {"armour", 2}, {"bribe", 3}, {"goods", 33}, {"lion", 34}, {"generic", 35},
        };
        for (const auto& [name, kind] : kNames) {
            if (word == name) return kind;
        }
        const std::optional<double> number = ParseDecimal(word);
        // Whole numbers from 4 to 24, and 30 and 31, pass. 7.5 is refused by the floor test, and
        // 25 to 29 and 32 lie outside both ranges.
        const bool weapon = number && *number == std::floor(*number) &&
                            ((*number >= 4 && *number <= 24) || *number == 30 || *number == 31);
        return weapon ? std::optional<uint8_t>(static_cast<uint8_t>(*number)) : std::nullopt;
    }

    bool ResolvePickup(const sDeferred& line) {
        const std::vector<std::string>& w = line.words;
        const char* usage =
            "expected pickup <money|health|armour|bribe|goods|lion|generic|weapon kind> <x> <y> [amount=<n>] "
            "[heading=<degrees>] [container] [progress] inside the district";
        const std::optional<uint8_t> kind = w.size() >= 4 ? PickupKind(w[1]) : std::nullopt;
        const std::optional<sCityPoint> p = w.size() >= 4 ? LocalPoint(line, ParseDecimal(w[2]), ParseDecimal(w[3]))
                                                          : std::nullopt;
        const std::optional<double> x = p ? std::optional<double>(p->x) : std::nullopt;
        const std::optional<double> y = p ? std::optional<double>(p->y) : std::nullopt;
        if (!kind || !x || !y) return FailAt(line.where, usage);
        sCityPickup pickup{*kind, 0, 0, false, false, *x, *y};
        // Options may come in any order, and a repeated one overwrites the one before.
        for (size_t i = 4; i < w.size(); ++i) {
            const std::string_view word = w[i];
            if (word == "container") {
                pickup.inContainer = true;
            } else if (word == "progress") {
                pickup.needsProgress = true;
            } else if (word.starts_with("amount=")) {
                const std::optional<double> amount = ParseDecimal(word.substr(7));
                // The range is tested before the cast to 16 bits, where a larger number would not
                // fit.
                if (!amount || *amount < -32768 || *amount > 32767 || *amount != std::floor(*amount)) {
                    return FailAt(line.where, "a pickup's amount is a whole number from -32768 to 32767");
                }
                pickup.amount = static_cast<int16_t>(*amount);
            } else if (word.starts_with("heading=")) {
                const std::optional<double> degrees = ParseDecimal(word.substr(8));
                // 355 is the largest heading accepted. 360 is refused, not turned into 0.
                if (!degrees || *degrees < 0 || *degrees >= 360 || std::fmod(*degrees, 5) != 0) {
                    return FailAt(line.where, "a pickup's heading is a multiple of 5 degrees below 360");
                }
                pickup.degrees = static_cast<int32_t>(*degrees);
            } else {
                return FailAt(line.where, usage);
            }
        }
        // A lion's number is what the save record negates once it is
        // collected: 0 could not show it.
        if (*kind == 34 && pickup.amount < 1) return FailAt(line.where, "a lion's number (amount=) starts at 1");
        // Grass, yards, streets and car parks are all open to pickups; only solids and water are
        // closed.
        const eSurface surface = mPlan.SurfaceAt(*x, *y).kind;
        if (surface == eSurface::kBuilding || surface == eSurface::kWater) {
            return FailAt(line.where, "a pickup must lie on open ground, not in a building or the water");
        }
        mPlan.mPickups.push_back(pickup);
        return true;
    }

    // cargen <x> <y> <heading> <model> [chance=<0-7>] [colour=<0-25>] [z=<height>] [random-model]
    // [random-heading] [random-position] [parked] [progress]
    bool ResolveCarGenerator(const sDeferred& line) {
        constexpr int32_t kMaxModel = 126;
        constexpr int32_t kMaxChance = 7;
        constexpr int32_t kMaxColour = 25;
        constexpr double kBoatBelow = -5;
        const std::vector<std::string>& w = line.words;
        sCityCarGenerator generator;
        size_t at = 1;
        const std::optional<sCityPoint> p = LinePoint(line, at);
        const std::optional<double> degrees = at + 1 < w.size() ? ParseDecimal(w[at]) : std::nullopt;
        // The heading is parsed only when a further word follows it, so the test for a missing
        // heading also protects the read of the model word.
        if (!p || !degrees || !ParseNumber(w[at + 1], 0, kMaxModel, generator.model)) {
            return FailAt(line.where, "expected cargen <x> <y> <heading> <model 0-126> [options] inside the district, "
                                      "or cargen world <x> <y> ...");
        }
        generator.x = p->x;
        generator.y = p->y;
        generator.degrees = *degrees;
        const sSurfaceAt surface = mPlan.SurfaceAt(p->x, p->y);
        // The ground's height is the default and z= replaces it. zGiven is kept apart because the
        // water check needs to know whether the line said so itself.
        generator.z = surface.height;
        bool zGiven = false;
        for (size_t i = at + 2; i < w.size(); ++i) {
            const auto [key, value] = SplitOption(w[i]);
            if (key == "chance" && ParseNumber(value, 0, kMaxChance, generator.chance)) continue;
            if (key == "colour" && ParseNumber(value, 0, kMaxColour, generator.colour)) continue;
            // An unreadable height does not continue the loop. It falls through to the flag words
            // and is reported there as an unknown option.
            if (key == "z") {
                if (const std::optional<double> z = ParseDecimal(value)) {
                    generator.z = *z;
                    zGiven = true;
                    continue;
                }
            }
            if (w[i] == "random-model") generator.randomModel = true;
            else if (w[i] == "random-heading") generator.randomHeading = true;
            else if (w[i] == "random-position") generator.randomPosition = true;
            else if (w[i] == "parked") generator.keepParked = true;
            else if (w[i] == "progress") generator.needsProgress = true;
            else return FailAt(line.where, "unknown car generator option " + Quoted(w[i]));
        }
        // On the water the line gives the boat's height; the seabed is no
        // place for one.
        const bool onWater = surface.kind == eSurface::kWater;
        // Being on water and standing below -5 must go together. At z=-6.5 a harbour point passes
        // and a road is refused; a harbour point at -2 is refused as well. On water the height
        // must also come from the line, even where the bed would be low enough.
        if (onWater != (generator.z < kBoatBelow) || (onWater && !zGiven)) {
            return FailAt(line.where, "a car generator stands at a kerb, in a car park or on a paved yard; in the "
                                      "harbour it is a boat's, below z -5");
        }
        // A paved yard (a fire station's, a depot's) is a car park too.
        if (!onWater && surface.kind != eSurface::kRoad && surface.kind != eSurface::kKerb &&
            surface.kind != eSurface::kParking && surface.kind != eSurface::kSquare) {
            return FailAt(line.where, "a car generator stands at a kerb, in a car park or on a paved yard; in the "
                                      "harbour it is a boat's, below z -5");
        }
        mPlan.mCarGenerators.push_back(generator);
        return true;
    }

    bool ResolveGarage(const sDeferred& line) {
        const std::vector<std::string>& w = line.words;
        int32_t column = 0;
        int32_t row = 0;
        int32_t lot = 0;
        int32_t door = 0;
        if (!ParseBlockCell(line, 1, column, row)) return false;
        const sCityBlock& block = mPlan.mBlocks[BlockIndex(line, column, row)];
        const std::optional<eFacing> facing = w.size() == 6 ? ParseFacing(w[4]) : std::nullopt;
        // A park, square or water block has no lots, so the upper bound becomes -1 and no lot
        // number is in range.
        if (!facing || !ParseNumber(w[3], 0, static_cast<int32_t>(block.lots.size()) - 1, lot) ||
            !ParseNumber(w[5], 0, 0xFFFF, door)) {
            return FailAt(line.where, "expected garage <column> <row> <lot of the block> n|e|s|w <door prop type>");
        }
        sCityLot& target = mPlan.mBlocks[BlockIndex(line, column, row)].lots[static_cast<size_t>(lot)];
        if (target.parking || target.garageDoor) return FailAt(line.where, "the lot has no building or a garage already");
        // The door must open onto a pavement.
        const sPlanRect& a = target.area;
        // The probe stands one unit outside the middle of the door's side. For a lot ending at x
        // 140 and facing east it is at 141, on the line through the lot's centre.
        const double x = *facing == eFacing::kEast ? a.maxX + 1 : *facing == eFacing::kWest ? a.minX - 1 : a.CentreX();
        const double y = *facing == eFacing::kNorth ? a.maxY + 1 : *facing == eFacing::kSouth ? a.minY - 1 : a.CentreY();
        const eSurface outside = mPlan.SurfaceAt(x, y).kind;
        if (outside != eSurface::kPavement && outside != eSurface::kKerb) {
            return FailAt(line.where, "the garage door does not open onto a pavement");
        }
        // Marks the lot as taken. The respawn and shop lines, resolved later, test this field.
        target.garageDoor = facing;
        mPlan.mGarages.push_back({BlockIndex(line, column, row), static_cast<size_t>(lot), *facing,
                                  static_cast<uint16_t>(door)});
        return true;
    }

    bool ResolveRespawn(const sDeferred& line) {
        const std::vector<std::string>& w = line.words;
        const char* usage = "expected respawn hospital|police <column> <row> <lot of the block> n|e|s|w";
        if (w.size() != 6 || (w[1] != "hospital" && w[1] != "police")) return FailAt(line.where, usage);
        int32_t column = 0;
        int32_t row = 0;
        int32_t lot = 0;
        if (!ParseBlockCell(line, 2, column, row)) return false;
        const size_t blockIndex = BlockIndex(line, column, row);
        const sCityBlock& block = mPlan.mBlocks[blockIndex];
        const std::optional<eFacing> facing = ParseFacing(w[5]);
        if (!facing || !ParseNumber(w[4], 0, static_cast<int32_t>(block.lots.size()) - 1, lot)) {
            return FailAt(line.where, usage);
        }
        const sCityLot& target = block.lots[static_cast<size_t>(lot)];
        // Compares the block's index in the whole plan, so equal cells of two districts are not
        // mistaken for each other.
        const bool taken = std::any_of(mPlan.mRespawns.begin(), mPlan.mRespawns.end(), [&](const sCityRespawn& r) {
            return r.block == blockIndex && r.lot == static_cast<size_t>(lot);
        });
        if (target.parking || target.garageDoor || taken) {
            return FailAt(line.where, "the lot has no building, or a garage or respawn point already");
        }
        sCityRespawn respawn{w[1] == "hospital" ? eCityRespawn::kHospital : eCityRespawn::kPoliceStation, blockIndex,
                             static_cast<size_t>(lot), *facing};
        // Uses the point where the person will appear, 1.5 units out, not the 1 unit of the garage
        // check. It has to be pavement proper; a kerb is not accepted.
        const sCityPoint at = RespawnPlace(target.area, *facing).at;
        const eSurface outside = mPlan.SurfaceAt(at.x, at.y).kind;
        if (outside != eSurface::kPavement) return FailAt(line.where, "the door does not open onto a pavement");
        mPlan.mRespawns.push_back(respawn);
        return true;
    }

    bool ResolveShop(const sDeferred& line) {
        const std::vector<std::string>& w = line.words;
        const char* usage = "expected shop <column> <row> <lot of the block> n|e|s|w";
        if (w.size() != 5) return FailAt(line.where, usage);
        int32_t column = 0;
        int32_t row = 0;
        int32_t lot = 0;
        if (!ParseBlockCell(line, 1, column, row)) return false;
        const size_t blockIndex = BlockIndex(line, column, row);
        const sCityBlock& block = mPlan.mBlocks[blockIndex];
        const std::optional<eFacing> facing = ParseFacing(w[4]);
        if (!facing || !ParseNumber(w[3], 0, static_cast<int32_t>(block.lots.size()) - 1, lot)) {
            return FailAt(line.where, usage);
        }
        const sCityLot& target = block.lots[static_cast<size_t>(lot)];
        // Takes either kind of record, since respawn points and shops both carry a block and a
        // lot.
        const auto here = [&](const auto& other) {
            return other.block == blockIndex && other.lot == static_cast<size_t>(lot);
        };
        if (target.parking || target.garageDoor || std::any_of(mPlan.mRespawns.begin(), mPlan.mRespawns.end(), here) ||
            std::any_of(mPlan.mShops.begin(), mPlan.mShops.end(), here)) {
            return FailAt(line.where, "the lot has no building, or a garage, respawn point or shop already");
        }
        // The queue stands where a respawn point would.
        const sCityPoint at = RespawnPlace(target.area, *facing).at;
        if (mPlan.SurfaceAt(at.x, at.y).kind != eSurface::kPavement) {
            return FailAt(line.where, "the shop door does not open onto a pavement");
        }
        mPlan.mShops.push_back({blockIndex, static_cast<size_t>(lot), *facing});
        return true;
    }

    bool ResolveHeli(const sDeferred& line) {
        const std::optional<size_t> street = line.words.size() == 2 ? StreetIndex(line.words[1]) : std::nullopt;
        if (!street) return FailAt(line.where, "expected heli <street given above>");
        // The index is stored, which stays valid as no street is added after the first pass.
        mPlan.mHeliStreets.push_back(*street);
        return true;
    }

    bool ResolveTrack(const sDeferred& line) {
        const std::vector<std::string>& w = line.words;
        if (mPlan.mTrack) return FailAt(line.where, "track given twice");
        const std::optional<double> offset = w.size() == 6 ? ParseDecimal(w[1]) : std::nullopt;
        if (!offset) return FailAt(line.where, "expected track <offset> <street> <street> <street> <street>");
        sCityTrack track;
        track.sideOffset = *offset;
        for (size_t i = 0; i < 4; ++i) {
            const std::optional<size_t> street = StreetIndex(w[i + 2]);
            if (!street) return FailAt(line.where, "street " + Quoted(w[i + 2]) + " is not given above");
            track.streets[i] = *street;
        }
        // The four streets are checked as a ring, with the last against the first. Junction also
        // fails for two streets of one axis, so a track that passes alternates between the axes.
        for (size_t i = 0; i < 4; ++i) {
            const sCityStreet& a = mPlan.mStreets[track.streets[i]];
            const sCityStreet& b = mPlan.mStreets[track.streets[(i + 1) % 4]];
            if (!mPlan.Junction(a, b)) {
                return FailAt(line.where, "streets " + Quoted(a.name) + " and " + Quoted(b.name) + " do not meet");
            }
        }
        mPlan.mTrack = track;
        return true;
    }

    // "<key>=<day>[/<night>]": civilian rows 0..1, vehicle rows 0..7, densities
    // 0..100; the night half takes the day's value when it is not given.
    static bool ParseZonePopulation(std::string_view word, sCityZone& zone) {
        const auto [key, value] = SplitOption(word);
        const size_t slash = value.find('/');
        // Without a slash the substring takes the whole value. "peds=40/10" gives 40 by day and 10
        // by night, and "peds=40" gives 40 for both.
        const std::string_view dayWord = value.substr(0, slash);
        const std::string_view nightWord = slash == std::string_view::npos ? dayWord : value.substr(slash + 1);
        // An unknown key gets the limit 100 for the moment. It is refused by the last branch
        // below, before anything is written.
        const int32_t high = key == "civilians" ? 1 : key == "vehicles" ? 7 : 100;
        int32_t day = 0;
        int32_t night = 0;
        if (!ParseNumber(dayWord, 0, high, day) || !ParseNumber(nightWord, 0, high, night)) return false;
        if (key == "civilians") {
            zone.day.civilianRow = static_cast<uint16_t>(day);
            zone.night.civilianRow = static_cast<uint16_t>(night);
        } else if (key == "vehicles") {
            zone.day.vehicleRow = static_cast<uint16_t>(day);
            zone.night.vehicleRow = static_cast<uint16_t>(night);
        } else if (key == "peds") {
            zone.day.pedDensity = static_cast<uint8_t>(day);
            zone.night.pedDensity = static_cast<uint8_t>(night);
        } else if (key == "traffic") {
            zone.day.vehicleDensity = static_cast<uint8_t>(day);
            zone.night.vehicleDensity = static_cast<uint8_t>(night);
        } else {
            return false;
        }
        return true;
    }

    // "text=<id> <title ...>": the main text id (1..1326) naming the district
    // and the rest of the line as its text. Zones of one name share them: a
    // later line of that name may leave them out but not give others.
    bool ParseZoneTitle(const sDeferred& line, sCityZone& zone) {
        const std::vector<std::string>& w = line.words;
        const auto [key, value] = SplitOption(w[7]);
        if (key != "text") {
            return FailAt(line.where, "expected zone nav|island|info <NAME> <column> <row> <column> <row>");
        }
        int32_t id = 0;
        // At least one title word is required after the id. The words are joined again with single
        // spaces, so wider spacing in the plan is not kept.
        if (!ParseNumber(value, 1, 1326, id) || w.size() < 9) {
            return FailAt(line.where, "expected text=<main text id 1-1326> <title> after a nav zone's blocks");
        }
        zone.textId = id;
        for (size_t i = 8; i < w.size(); ++i) zone.title += (i > 8 ? " " : "") + w[i];
        // The link between name and text is checked both ways: one name may not have two texts,
        // and one text id may not serve two names. Nav zones without a title are skipped, as they
        // claim nothing.
        for (const sCityZone& other : mPlan.mZones) {
            if (other.kind != eZoneKind::kNavigation || other.textId == 0) continue;
            if (other.name == zone.name && (other.textId != zone.textId || other.title != zone.title)) {
                return FailAt(line.where, "nav zone " + Quoted(zone.name) + " is named differently before");
            }
            if (other.name != zone.name && other.textId == zone.textId) {
                return FailAt(line.where, "text " + std::to_string(id) + " already names nav zone " + Quoted(other.name));
            }
        }
        return true;
    }

    bool ResolveZone(const sDeferred& line) {
        const std::vector<std::string>& w = line.words;
        sCityZone zone;
        // The world form has one word more, the word world itself. Only nav and info zones may
        // carry words after the area.
        const size_t fixedWords = w.size() > 3 && w[3] == "world" ? 8 : 7;
        if (w.size() < fixedWords || (w.size() > fixedWords && w[1] == "island")) {
            return FailAt(line.where, "expected zone nav|island|info <NAME> <column> <row> <column> <row>");
        }
        if (w[1] == "nav") {
            zone.kind = eZoneKind::kNavigation;
        } else if (w[1] == "island") {
            zone.kind = eZoneKind::kIsland;
        } else if (w[1] == "info") {
            zone.kind = eZoneKind::kInfo;
        } else {
            return FailAt(line.where, "unknown zone kind " + Quoted(w[1]) + " (nav, island or info)");
        }
        if (w[2].empty() || w[2].size() > kZoneNameLength) return FailAt(line.where, "a zone name has 1 to 7 characters");
        zone.name = w[2];
        if (w[3] == "world") {
            // zone <kind> <NAME> world <x0> <y0> <x1> <y1>: a rect in world
            // units, over any part of the plan.
            std::vector<std::string_view> words(w.begin(), w.end());
            const std::optional<std::vector<double>> v = Numbers(words, 4, 4);
            if (!v || (*v)[2] <= (*v)[0] || (*v)[3] <= (*v)[1]) {
                return FailAt(line.where, "expected zone nav|island|info <NAME> world <x0> <y0> <x1> <y1>");
            }
            if (!CheckWorldRect((*v)[0], (*v)[1], (*v)[2], (*v)[3])) return FailAt(line.where, mError);
            zone.area = {mPlan.PlanX((*v)[0]), mPlan.PlanY((*v)[1]), mPlan.PlanX((*v)[2]), mPlan.PlanY((*v)[3])};
            // Removing the word world brings the first word after the area to position 7, where
            // the block form has it too. ResolveZoneRest can then read both forms alike.
            sDeferred rest = line;
            rest.words.erase(rest.words.begin() + 3);
            return ResolveZoneRest(rest, zone);
        }
        int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        if (!ParseBlockCell(line, 3, c0, r0) || !ParseBlockCell(line, 5, c1, r1)) return false;
        if (c1 < c0 || r1 < r0) return FailAt(line.where, "the second block lies west or south of the first");
        // The rect joins the outer bounds of two corner blocks, so it ends on street centre lines.
        // Zones of neighbouring blocks therefore meet in the middle of the street with no strip
        // between them.
        const sCityBlock& first = mPlan.BlockAt(line.district, c0, r0);
        const sCityBlock& last = mPlan.BlockAt(line.district, c1, r1);
        zone.area = {first.bounds.minX, first.bounds.minY, last.bounds.maxX, last.bounds.maxY};
        return ResolveZoneRest(line, zone);
    }

    // What follows a zone's area, at word 7.
    bool ResolveZoneRest(const sDeferred& line, sCityZone& zone) {
        const std::vector<std::string>& w = line.words;
        // Navigation zones may take a title here and the other kinds population words. An island
        // zone has nothing left at this point, because ResolveZone has refused any.
        if (zone.kind == eZoneKind::kNavigation) {
            if (w.size() > 7 && !ParseZoneTitle(line, zone)) return false;
            mPlan.mZones.push_back(zone);
            return true;
        }
        for (size_t i = 7; i < w.size(); ++i) {
            if (!ParseZonePopulation(w[i], zone)) {
                return FailAt(line.where, Quoted(w[i]) +
                                              ": expected civilians=, vehicles=, peds= or traffic= with <day>[/<night>]");
            }
        }
        mPlan.mZones.push_back(zone);
        return true;
    }

    cSourceLines mLines;
    cCityPlan& mPlan;
    bool mHasDistrict = false;
    bool mHasWorld = false;
    // This list and mStreetWhere run parallel to the plan's districts and streets and exist only
    // for messages.
    std::vector<std::string> mDistrictWhere;
    std::vector<std::string> mStreetWhere;
    std::vector<sGroundLine> mGroundLines;
    bool mLastWasBuildings = false;
    // Lines by keyword, in file order. Resolve reads it with [], so a keyword the plan does not
    // use gives an empty list and its loop does nothing.
    std::map<std::string, std::vector<sDeferred>> mDeferred;
    std::string mError;
    // Set by FailAt alone, with an empty text where a fault belongs to no single line.
    std::string mErrorWhere;
};

bool ParseCityPlan(std::string_view text, cCityPlan& plan, std::string* error) {
    // The plan is reset first, so nothing of an earlier plan remains. After a false result it
    // holds what was read before the fault and should not be queried.
    plan = cCityPlan();
    cCityPlanParser parser(text, plan);
    return parser.Parse(error);
}

// ---------------------------------------------------------------- queries

std::optional<sPlanRect> cCityPlan::Junction(const sCityStreet& a, const sCityStreet& b) const {
    // A street compared with itself stops here too, which lets callers loop over all streets
    // without leaving it out. For other pairs the result is the common part of the two
    // carriageways: x 92 to 108 and y 194 to 206 for a north-south and an east-west street of
    // those widths.
    if (a.axis == b.axis) return std::nullopt;
    const sPlanRect p = a.Carriageway();
    const sPlanRect q = b.Carriageway();
    if (!p.Overlaps(q)) return std::nullopt;
    return sPlanRect{std::max(p.minX, q.minX), std::max(p.minY, q.minY), std::min(p.maxX, q.maxX),
                     std::min(p.maxY, q.maxY)};
}

bool cCityPlan::InCrossing(const sCityStreet& street, double x, double y) const {
    const double along = street.Along(x, y);
    for (const uint16_t i : StreetsNear(x, y)) {
        const sCityStreet& other = mStreets[i];
        const std::optional<sPlanRect> junction = Junction(street, other);
        if (!junction) continue;
        const double low = street.axis == eStreetAxis::kNorthSouth ? junction->minY : junction->minX;
        const double high = street.axis == eStreetAxis::kNorthSouth ? junction->maxY : junction->maxX;
        // The crossings are the two strips just outside a junction. The lower one leaves out the
        // junction's edge and the upper one includes it, so the junction is not part of either.
        if ((along >= low - kCrossingLength && along < low) || (along >= high && along < high + kCrossingLength)) {
            return true;
        }
    }
    return false;
}

sCityRespawnPlace RespawnPlace(const sPlanRect& lot, eFacing facing) {
    // Far enough out to clear the wall. The callers in the parser require pavement at this point.
    constexpr double kOut = 1.5;
    switch (facing) {
        case eFacing::kNorth: return {{lot.CentreX(), lot.maxY + kOut}, 0};
        case eFacing::kEast: return {{lot.maxX + kOut, lot.CentreY()}, 90};
        case eFacing::kSouth: return {{lot.CentreX(), lot.minY - kOut}, 180};
        case eFacing::kWest: return {{lot.minX - kOut, lot.CentreY()}, 270};
    }
    return {};
}

sSurfaceAt cCityPlan::OpenGroundAt(double x, double y) const {
    sSurfaceAt at;
    at.height = kKerbHeight;
    // Water cuts rivers and bays out of the land; outside both lies the sea.
    // Of land rects over each other the later one holds (a paved yard on
    // the grass).
    bool land = false;
    // Bins list rects in the order of the plan, so the last land rect containing the point decides
    // whether it is paved. Water ends the search at once, wherever it stands in that order.
    for (const uint16_t i : GroundNear(x, y)) {
        const sCityGroundRect& ground = mGround[i];
        if (!ground.area.Contains(x, y)) continue;
        if (ground.kind == eCityGround::kWater) {
            at.kind = eSurface::kWater;
            at.height = kSeabedHeight;
            return at;
        }
        if (ground.kind == eCityGround::kLand) {
            land = true;
            at.kind = ground.paved ? eSurface::kSquare : eSurface::kGrass;
        }
    }
    // Reached only when no water rect held the point. With no land either, the answer is the sea,
    // at the height of its bed.
    if (land) return at;
    at.kind = eSurface::kWater;
    at.height = kSeabedHeight;
    return at;
}

double sCityAngledRoad::Length() const { return std::hypot(to.x - from.x, to.y - from.y); }

std::vector<cCityPlan::sAngledCrossing> cCityPlan::AngledRoadStreets(const sCityAngledRoad& road) const {
    std::vector<sAngledCrossing> crossings;
    for (size_t i = 0; i < mStreets.size(); ++i) {
        const sCityStreet& street = mStreets[i];
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const double low = northSouth ? road.from.x : road.from.y;
        const double high = northSouth ? road.to.x : road.to.y;
        // The centre line must lie between the road's two ends, in whichever direction it runs.
        // Both ends are included, because that is where a road joins its first and last street.
        if (street.centre < std::min(low, high) || street.centre > std::max(low, high)) continue;
        // The share of the way along the road, from 0 to 1. A road from 100,40 to 300,120 meets a
        // north-south street with centre 150 at a share of 0.25, at y 60.
        const double t = (street.centre - low) / (high - low);
        const sCityPoint at = road.At(t);
        // On a quarter unit, as every edge the plan makes: the street's node
        // and the road's are one.
        const double along = std::round((northSouth ? at.y : at.x) * 4) / 4;
        // A centre line is endless but a street is not: a crossing past the street's end does not
        // count.
        if (along < street.from || along > street.to) continue;
        crossings.push_back({t, i, along});
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const sAngledCrossing& a, const sAngledCrossing& b) { return a.t < b.t; });
    return crossings;
}

std::vector<double> cCityPlan::AngledRoadCrossings(const sCityStreet& street) const {
    // The index is found from the address, so the argument must be an element of mStreets itself.
    // A copy of a street would give a meaningless number.
    const auto index = static_cast<size_t>(&street - mStreets.data());
    std::vector<double> alongs;
    for (const sCityAngledRoad& road : mAngledRoads) {
        for (const sAngledCrossing& crossing : AngledRoadStreets(road)) {
            if (crossing.street == index) alongs.push_back(crossing.along);
        }
    }
    std::sort(alongs.begin(), alongs.end());
    return alongs;
}

bool cCityPlan::OnAngledRoad(double x, double y) const {
    for (const sCityAngledRoad& road : mAngledRoads) {
        const double length = road.Length();
        // The direction as a unit vector. The two products below then give the distance along the
        // road and the signed distance to its side. With direction 0.6,0.8 from the origin, the
        // point 3,4 is 5 along and 0 to the side.
        const double dx = (road.to.x - road.from.x) / length;
        const double dy = (road.to.y - road.from.y) / length;
        const double along = (x - road.from.x) * dx + (y - road.from.y) * dy;
        const double across = (y - road.from.y) * dx - (x - road.from.x) * dy;
        if (along < 0 || along > length || std::abs(across) > road.CarriagewayHalf()) continue;
        // Lying within the lanes is not enough. What is on the ground there has the last word on
        // whether the angled road shows.
        if (SurfaceAt(x, y).TakesAngledRoad()) return true;
    }
    return false;
}

sSurfaceAt cCityPlan::SurfaceAt(double x, double y) const {
    // The plain answer comes first; the rest adds only the flags for what lies beneath.
    // OpenGroundAt is used for that, as it looks at land and water alone and does not call back
    // here.
    sSurfaceAt at = StreetOrBlockAt(x, y);
    if (at.kind != eSurface::kWater && !at.floor && at.block < 0 && at.height <= kKerbHeight &&
        std::none_of(mDistricts.begin(), mDistricts.end(), [&](const sCityDistrict& d) { return d.area.Contains(x, y); }) &&
        (mSea || mDistricts.size() > 1)) {
        at.overWater = OpenGroundAt(x, y).kind == eSurface::kWater;
    } else if (at.street >= 0 && at.kind != eSurface::kWater) {
        // Inside a district a street bridges water in two cases: between water blocks, or where a
        // basin passes under it. A floor standing over a basin is not counted by the second.
        at.overWater = BetweenWaterBlocks(x, y) || (!at.floor && BasinAt(x, y));
    }
    if (at.floor && at.height < 0 && at.height >= kAwashFrom) at.awash = OpenGroundAt(x, y).kind == eSurface::kWater;
    return at;
}

const sCityGroundRect* cCityPlan::QuayAt(const sCityDistrict& district, double x, double y) const {
    const std::span<const uint16_t> near = GroundNear(x, y);
    // Walks backwards so that the land rect given last wins, as it does on open ground.
    for (auto i = near.rbegin(); i != near.rend(); ++i) {
        const sCityGroundRect* ground = &mGround[*i];
        if (ground->kind != eCityGround::kLand || !ground->area.Contains(x, y)) continue;
        const sPlanRect& a = ground->area;
        const sPlanRect& d = district.area;
        // Only a rect wholly inside the district makes a quay. Land that spreads under the whole
        // city would otherwise fill every harbour block.
        if (a.minX >= d.minX && a.minY >= d.minY && a.maxX <= d.maxX && a.maxY <= d.maxY) return &*ground;
    }
    return nullptr;
}

bool cCityPlan::BasinAt(double x, double y) const {
    const std::span<const uint16_t> near = GroundNear(x, y);
    return std::any_of(near.begin(), near.end(), [&](uint16_t i) {
        const sCityGroundRect& ground = mGround[i];
        // Both tests are needed: water in the open sea is not a basin, and the same rect type is
        // used for both.
        return ground.kind == eCityGround::kWater && ground.area.Contains(x, y) &&
               std::any_of(mDistricts.begin(), mDistricts.end(),
                           [&](const sCityDistrict& d) { return d.area.Contains(x, y); });
    });
}

bool cCityPlan::BetweenWaterBlocks(double x, double y) const {
    bool between = false;
    for (const uint16_t i : StreetsNear(x, y)) {
        const sCityStreet& street = mStreets[i];
        // Roads have no district and are left to the open-ground test in SurfaceAt. So is the part
        // of an extended street past its district's edge.
        if (street.district < 0 || !street.Area().Contains(x, y)) continue;
        const auto district = static_cast<size_t>(street.district);
        const sCityDistrict& d = mDistricts[district];
        if (!d.area.Contains(x, y)) continue;
        // Land laid into the harbour carries the street at this point, so it is no bridge here
        // even with water blocks on both sides.
        if (QuayAt(d, x, y) != nullptr) return false;
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        const std::vector<double>& across = northSouth ? d.columnEdges : d.rowEdges;
        const std::vector<double>& along = northSouth ? d.rowEdges : d.columnEdges;
        // The centre was copied into the edges by MakeGrid, so an exact search finds it.
        const auto centre = std::find(across.begin(), across.end(), street.centre);
        // A street on the district's edge has blocks on one side only.
        if (centre == across.begin() || centre == across.end() || centre + 1 == across.end()) return false;
        // The edge's number is also that of the block after it. With edges 0, 120, 240 and 360, a
        // street at 120 is edge 1 and lies between blocks 0 and 1.
        const auto side = static_cast<int32_t>(centre - across.begin());
        const auto cell = std::upper_bound(along.begin(), along.end(), street.Along(x, y)) - along.begin() - 1;
        const int32_t a = std::clamp(static_cast<int32_t>(cell), 0, static_cast<int32_t>(along.size()) - 2);
        for (const int32_t s : {side - 1, side}) {
            const sCityBlock& block = northSouth ? BlockAt(district, s, a) : BlockAt(district, a, s);
            // One dry block is enough to end it. At a junction the outer loop goes on to the other
            // street, so all four blocks round the point must be water.
            if (block.use != eBlockUse::kWater) return false;
        }
        between = true;
    }
    return between;
}

sSurfaceAt cCityPlan::StreetOrBlockAt(double x, double y) const {
    sSurfaceAt at;
    // The search goes from what lies on top to what lies beneath and stops at the first hit:
    // floors, carriageways, kerbs, pavements, lone buildings, fences, and last the open ground or
    // the block. A change of this order changes which surface wins where two overlap.
    for (const uint16_t i : GroundNear(x, y)) {
        const sCityGroundRect& ground = mGround[i];
        if (ground.kind != eCityGround::kFloor || !ground.area.Contains(x, y)) continue;
        at.kind = ground.paved ? eSurface::kSquare : eSurface::kGrass;
        at.height = ground.HeightAt(x, y);
        at.floor = true;
        // Only a sloping floor leaves its index, so a level one is told apart by the field staying
        // unset.
        if (ground.up) at.slipway = static_cast<int32_t>(i);
        return at;
    }
    const std::span<const uint16_t> near = StreetsNear(x, y);
    int32_t carriageways = 0;
    for (const uint16_t i : near) {
        if (!mStreets[i].Carriageway().Contains(x, y)) continue;
        // The first carriageway found names the street, which is the one given first in the plan.
        // The count goes on, because a second one turns the point into a junction.
        if (carriageways++ == 0) at.street = static_cast<int32_t>(i);
    }
    if (carriageways > 0) {
        const sCityStreet& street = mStreets[static_cast<size_t>(at.street)];
        at.kind = carriageways > 1 ? eSurface::kJunction
                                   : InCrossing(street, x, y) ? eSurface::kCrossing : eSurface::kRoad;
        return at;
    }
    // Carriageways have returned with the default height. What follows stands a kerb up, unless it
    // sets a height of its own.
    at.height = kKerbHeight;
    for (const uint16_t i : near) {
        const sCityStreet& street = mStreets[i];
        if (!street.Area().Contains(x, y)) continue;
        const double across = std::abs(street.Across(x, y) - street.centre);
        // A kerb band of any street beats the pavement of another, so the loop does not stop at
        // the first pavement. It remembers that street and keeps looking for a kerb.
        if (across < street.CarriagewayHalf() + kKerbBand) {
            at.kind = eSurface::kKerb;
            at.street = static_cast<int32_t>(i);
            return at;
        }
        if (at.street < 0) at.street = static_cast<int32_t>(i);
    }
    if (at.street >= 0) {
        at.kind = eSurface::kPavement;
        return at;
    }

    for (size_t i = 0; i < mLoneBuildings.size(); ++i) {
        if (!mLoneBuildings[i].area.Contains(x, y)) continue;
        at.kind = eSurface::kBuilding;
        at.building = static_cast<int32_t>(i);
        return at;
    }
    for (size_t i = 0; i < mFences.size(); ++i) {
        if (!mFences[i].area.Contains(x, y)) continue;
        // A fence is reported as a building, so code that asks only for the kind treats it as
        // solid. The fence index tells the two apart.
        at.kind = eSurface::kBuilding;
        at.fence = static_cast<int32_t>(i);
        return at;
    }
    const auto district = std::find_if(mDistricts.begin(), mDistricts.end(),
                                       [&](const sCityDistrict& d) { return d.area.Contains(x, y); });
    // A plan of one district and nothing else ends with its blocks, which
    // answer for its far edges too.
    if (district == mDistricts.end() && (mSea || mDistricts.size() > 1)) return OpenGroundAt(x, y);
    const sCityDistrict& d = district == mDistricts.end() ? mDistricts.front() : *district;
    // The column is the last edge at or below x. With edges 0, 120 and 240, x 130 gives column 1.
    // At x 240 the result is 2, one too many, and the clamp below brings it back to 1.
    const auto column = std::upper_bound(d.columnEdges.begin(), d.columnEdges.end(), x) - d.columnEdges.begin() - 1;
    const auto row = std::upper_bound(d.rowEdges.begin(), d.rowEdges.end(), y) - d.rowEdges.begin() - 1;
    const int32_t c = std::clamp(static_cast<int32_t>(column), 0, d.Columns() - 1);
    const int32_t r = std::clamp(static_cast<int32_t>(row), 0, d.Rows() - 1);
    // The index counts over all districts, so it can be used on the plan's block list directly.
    at.block = static_cast<int32_t>(d.firstBlock) + r * d.Columns() + c;
    const sCityBlock& block = mBlocks[static_cast<size_t>(at.block)];
    // A basin is cut out of any dry block before the block's own use is looked at. Water blocks
    // are left to the switch, where a quay may lie over the water.
    if (block.use != eBlockUse::kWater && BasinAt(x, y)) {
        at.kind = eSurface::kWater;
        at.height = kSeabedHeight;
        return at;
    }
    switch (block.use) {
        case eBlockUse::kWater:
            // A quay keeps the kerb height set above; open water drops to the bed.
            if (const sCityGroundRect* quay = QuayAt(d, x, y)) {
                at.kind = quay->paved ? eSurface::kSquare : eSurface::kGrass;
                return at;
            }
            at.kind = eSurface::kWater;
            at.height = kSeabedHeight;
            return at;
        case eBlockUse::kSquare:
            at.kind = eSurface::kSquare;
            return at;
        case eBlockUse::kPark: {
            // The paths form a cross through the middle of the park, each reaching half a path
            // width to both sides of the centre line.
            const bool onPath = std::abs(x - block.land.CentreX()) < kPathWidth / 2 ||
                                std::abs(y - block.land.CentreY()) < kPathWidth / 2;
            at.kind = onPath ? eSurface::kPath : eSurface::kGrass;
            return at;
        }
        case eBlockUse::kBuildings:
            break;
    }
    // The lots cover the land, so a point held by none of them belongs to the strip round it and
    // counts as pavement.
    for (size_t i = 0; i < block.lots.size(); ++i) {
        if (!block.lots[i].area.Contains(x, y)) continue;
        at.lot = static_cast<int32_t>(i);
        at.kind = block.lots[i].parking ? eSurface::kParking : eSurface::kBuilding;
        return at;
    }
    at.kind = eSurface::kPavement;
    return at;
}

std::span<const uint16_t> cCityPlan::StreetsNear(double x, double y) const {
    // Without bins the full list is returned, which gives the same answers more slowly once it is
    // filled.
    if (mStreetBins.empty()) return mAllStreets;
    // Points outside the plan are moved into the nearest edge bin. GroundNear handles them
    // differently and returns all rects.
    const int32_t c = std::clamp(static_cast<int32_t>(std::floor(x / kStreetBinSide)), 0, mBinColumns - 1);
    const int32_t r = std::clamp(static_cast<int32_t>(std::floor(y / kStreetBinSide)), 0, mBinRows - 1);
    return mStreetBins[static_cast<size_t>(r * mBinColumns + c)];
}

void cCityPlan::BinStreets() {
    // Street numbers are kept in 16 bits. They are added in ascending order here and in the bins,
    // and StreetOrBlockAt relies on that when it names the first street at a point.
    mAllStreets.clear();
    for (size_t i = 0; i < mStreets.size(); ++i) mAllStreets.push_back(static_cast<uint16_t>(i));
    // A part bin at the far side counts as a whole one, and even the smallest plan gets one bin,
    // so that the clamps have a valid range.
    mBinColumns = std::max(1, static_cast<int32_t>(std::ceil(mWidth / kStreetBinSide)));
    mBinRows = std::max(1, static_cast<int32_t>(std::ceil(mDepth / kStreetBinSide)));
    mStreetBins.assign(static_cast<size_t>(mBinColumns * mBinRows), {});
    // A street goes into every bin its area reaches and a crossing's
    // length more, where a point may lie beside its junctions.
    constexpr double kMargin = kCrossingLength + 1;
    for (size_t i = 0; i < mStreets.size(); ++i) {
        // The bins are candidates only: a street may be listed where it does not reach, and
        // callers test the exact area themselves.
        const sPlanRect a = mStreets[i].Area();
        const int32_t c0 = std::clamp(static_cast<int32_t>(std::floor((a.minX - kMargin) / kStreetBinSide)), 0, mBinColumns - 1);
        const int32_t c1 = std::clamp(static_cast<int32_t>(std::floor((a.maxX + kMargin) / kStreetBinSide)), 0, mBinColumns - 1);
        const int32_t r0 = std::clamp(static_cast<int32_t>(std::floor((a.minY - kMargin) / kStreetBinSide)), 0, mBinRows - 1);
        const int32_t r1 = std::clamp(static_cast<int32_t>(std::floor((a.maxY + kMargin) / kStreetBinSide)), 0, mBinRows - 1);
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                mStreetBins[static_cast<size_t>(r * mBinColumns + c)].push_back(static_cast<uint16_t>(i));
            }
        }
    }
}

std::span<const uint16_t> cCityPlan::GroundNear(double x, double y) const {
    // The cell is compared while still a floating-point number, before the conversion to a whole
    // one, so a far-off point cannot overflow it.
    const double cx = std::floor(x / kStreetBinSide);
    const double cy = std::floor(y / kStreetBinSide);
    // A point off the binned plan (the sea round it) may lie in any rect
    // that reaches past the plan's edge.
    if (mGroundBins.empty() || cx < 0 || cy < 0 || cx >= mBinColumns || cy >= mBinRows) return mAllGround;
    return mGroundBins[static_cast<size_t>(static_cast<int32_t>(cy) * mBinColumns + static_cast<int32_t>(cx))];
}

void cCityPlan::BinGround() {
    mAllGround.clear();
    for (size_t i = 0; i < mGround.size(); ++i) mAllGround.push_back(static_cast<uint16_t>(i));
    // Uses the bin counts set by BinStreets, so it has to run after it.
    mGroundBins.assign(static_cast<size_t>(mBinColumns * mBinRows), {});
    for (size_t i = 0; i < mGround.size(); ++i) {
        const sPlanRect& a = mGround[i].area;
        // A rect needs no margin as a street does, since it is asked about only at points inside
        // it. One that reaches past the plan is listed in the edge bins, and points beyond them
        // use the full list.
        const int32_t c0 = std::clamp(static_cast<int32_t>(std::floor(a.minX / kStreetBinSide)), 0, mBinColumns - 1);
        const int32_t c1 = std::clamp(static_cast<int32_t>(std::floor(a.maxX / kStreetBinSide)), 0, mBinColumns - 1);
        const int32_t r0 = std::clamp(static_cast<int32_t>(std::floor(a.minY / kStreetBinSide)), 0, mBinRows - 1);
        const int32_t r1 = std::clamp(static_cast<int32_t>(std::floor(a.maxY / kStreetBinSide)), 0, mBinRows - 1);
        for (int32_t r = r0; r <= r1; ++r) {
            for (int32_t c = c0; c <= c1; ++c) {
                mGroundBins[static_cast<size_t>(r * mBinColumns + c)].push_back(static_cast<uint16_t>(i));
            }
        }
    }
}

void cCityPlan::ComputeBreaks() {
    // BinStreets goes first because it sets the size of the bin grid for both.
    BinStreets();
    BinGround();
    // Collects the coordinates at which the surface can change along each axis, from the grid,
    // ground rects, streets and blocks. Lone buildings, fences and angled roads are resolved after
    // this call and add no breaks.
    std::vector<double> xs{0, mWidth};
    std::vector<double> ys{0, mDepth};
    for (const sCityDistrict& d : mDistricts) {
        xs.insert(xs.end(), d.columnEdges.begin(), d.columnEdges.end());
        ys.insert(ys.end(), d.rowEdges.begin(), d.rowEdges.end());
    }
    for (const sCityGroundRect& ground : mGround) {
        for (const double v : {ground.area.minX, ground.area.maxX}) xs.push_back(v);
        for (const double v : {ground.area.minY, ground.area.maxY}) ys.push_back(v);
    }
    for (const sCityStreet& street : mStreets) {
        const bool northSouth = street.axis == eStreetAxis::kNorthSouth;
        std::vector<double>& across = northSouth ? xs : ys;
        std::vector<double>& along = northSouth ? ys : xs;
        // Three lines on each side of the centre: the edge of the carriageway, of the kerb band
        // and of the pavement.
        for (const double offset : {street.CarriagewayHalf(), street.CarriagewayHalf() + kKerbBand, street.HalfWidth()}) {
            across.push_back(street.centre - offset);
            across.push_back(street.centre + offset);
        }
        along.push_back(street.from);
        along.push_back(street.to);
        // The street itself is among the others and is dropped by Junction. A junction gives four
        // breaks along this street: its two edges, and the outer edges of the crossings beside it.
        for (const sCityStreet& other : mStreets) {
            const std::optional<sPlanRect> junction = Junction(street, other);
            if (!junction) continue;
            const double low = northSouth ? junction->minY : junction->minX;
            const double high = northSouth ? junction->maxY : junction->maxX;
            for (const double v : {low - kCrossingLength, low, high, high + kCrossingLength}) along.push_back(v);
        }
    }
    for (const sCityBlock& block : mBlocks) {
        for (const double v : {block.land.minX, block.land.maxX}) xs.push_back(v);
        for (const double v : {block.land.minY, block.land.maxY}) ys.push_back(v);
        for (const sCityLot& lot : block.lots) {
            for (const double v : {lot.area.minX, lot.area.maxX}) xs.push_back(v);
            for (const double v : {lot.area.minY, lot.area.maxY}) ys.push_back(v);
        }
        if (block.use == eBlockUse::kPark) {
            // A park changes inside its land as well, at both edges of each path.
            xs.push_back(block.land.CentreX() - kPathWidth / 2);
            xs.push_back(block.land.CentreX() + kPathWidth / 2);
            ys.push_back(block.land.CentreY() - kPathWidth / 2);
            ys.push_back(block.land.CentreY() + kPathWidth / 2);
        }
    }
    for (std::vector<double>* breaks : {&xs, &ys}) {
        const double limit = breaks == &xs ? mWidth : mDepth;
        // Roads and ground rects may reach past the plan, and their outer edges are of no use as
        // breaks. 0 and the plan's size themselves stay.
        std::erase_if(*breaks, [&](double v) { return v < 0 || v > limit; });
        std::sort(breaks->begin(), breaks->end());
        // Only neighbours that are exactly equal are removed, so the sorting must come first.
        // Edges on quarter units that fall together are equal to the last bit.
        breaks->erase(std::unique(breaks->begin(), breaks->end()), breaks->end());
    }
    mBreaksX = std::move(xs);
    mBreaksY = std::move(ys);
}

std::vector<sCityPoint> cCityPlan::Lamps() const {
    // Lamps keep clear of every junction by the same margin.
    std::vector<sPlanRect> clearOfJunctions;
    // A pair of streets is met twice, once from each side, which only lists the same rect again.
    for (const sCityStreet& a : mStreets) {
        for (const sCityStreet& b : mStreets) {
            const std::optional<sPlanRect> j = Junction(a, b);
            if (!j) continue;
            // The margin is six units past the far end of two crossing lengths, so a lamp stands
            // well away from where people cross.
            constexpr double kClear = kLampJunctionClearance + 2 * kCrossingLength;
            clearOfJunctions.push_back({j->minX - kClear, j->minY - kClear, j->maxX + kClear, j->maxY + kClear});
        }
    }
    std::vector<sCityPoint> lamps;
    for (const sCityStreet& street : mStreets) {
        const double offset = street.CarriagewayHalf() + kKerbBand + kLampKerbOffset;
        for (const double side : {-1.0, 1.0}) {
            // The two sides are staggered by half a spacing.
            const double first = street.from + kLampSpacing / (side < 0 ? 2 : 1);
            // The western or southern side starts at half a spacing and the other at a full one.
            // Measured in spacings, one side has lamps at 0.5, 1.5 and 2.5 and the other at 1, 2
            // and 3.
            for (double along = first; along < street.to; along += kLampSpacing) {
                const double across = street.centre + side * offset;
                const double x = street.axis == eStreetAxis::kNorthSouth ? across : along;
                const double y = street.axis == eStreetAxis::kNorthSouth ? along : across;
                // The surface decides, not just the offset: where a floor, another street's
                // carriageway or its kerb lies over the pavement, the lamp is left out and the
                // next one keeps its regular place.
                if (!Extent().Contains(x, y) || SurfaceAt(x, y).kind != eSurface::kPavement) continue;
                const bool nearJunction = std::any_of(clearOfJunctions.begin(), clearOfJunctions.end(),
                                                      [&](const sPlanRect& clear) { return clear.Contains(x, y); });
                if (!nearJunction) lamps.push_back({x, y});
            }
        }
    }
    return lamps;
}

std::vector<sCityPoint> cCityPlan::Trees(const sCityBlock& block) const {
    std::vector<sCityPoint> trees;
    if (block.use == eBlockUse::kSquare) {
        // Round the square's edge, evenly.
        const sPlanRect inner = {block.land.minX + 4, block.land.minY + 4, block.land.maxX - 4, block.land.maxY - 4};
        // The trees are spread along one line round the square, four units in from its edge,
        // starting at the south-west corner and going east first.
        const double perimeter = 2 * (inner.Width() + inner.Depth());
        for (int32_t i = 0; i < block.trees; ++i) {
            // The half step keeps trees off the starting corner. Four trees round a 40 by 40 rect
            // lie at 20, 60, 100 and 140 of 160, the middle of each side.
            double d = perimeter * (i + 0.5) / block.trees;
            sCityPoint p;
            if (d < inner.Width()) {
                p = {inner.minX + d, inner.minY};
            } else if ((d -= inner.Width()) < inner.Depth()) {
                // The conditions take each side's length off d as they fail, so in a branch d is
                // measured from that side's start. The last branch still has to subtract the
                // northern side itself.
                p = {inner.maxX, inner.minY + d};
            } else if ((d -= inner.Depth()) < inner.Width()) {
                p = {inner.maxX - d, inner.maxY};
            } else {
                p = {inner.minX, inner.maxY - (d - inner.Width())};
            }
            trees.push_back({SnapQuarter(p.x), SnapQuarter(p.y)});
        }
        return trees;
    }
    if (block.use != eBlockUse::kPark) return trees;
    // The seed depends on the cell alone, so changing another block does not move this park's
    // trees.
    cPlanRandom random(static_cast<uint32_t>(block.row * 131 + block.column));
    // Tries are limited because a small park may have no room for the trees asked for. It then
    // gets fewer, and no error is raised.
    for (int32_t attempt = 0; attempt < 2000 && static_cast<int32_t>(trees.size()) < block.trees; ++attempt) {
        const double x = SnapQuarter(block.land.minX + kTreeClearance +
                                     random.Next() * (block.land.Width() - 2 * kTreeClearance));
        const double y = SnapQuarter(block.land.minY + kTreeClearance +
                                     random.Next() * (block.land.Depth() - 2 * kTreeClearance));
        // A tree keeps three units off the edge of either path, measured from the path's centre
        // line.
        if (std::abs(x - block.land.CentreX()) < kPathWidth / 2 + kTreeClearance ||
            std::abs(y - block.land.CentreY()) < kPathWidth / 2 + kTreeClearance) {
            continue;
        }
        // Clear of a pond in the park.
        const bool byWater = std::any_of(mGround.begin(), mGround.end(), [&](const sCityGroundRect& ground) {
            const sPlanRect& a = ground.area;
            return ground.kind == eCityGround::kWater && a.Overlaps(block.land) && x > a.minX - kTreeClearance &&
                   x < a.maxX + kTreeClearance && y > a.minY - kTreeClearance && y < a.maxY + kTreeClearance;
        });
        if (byWater) continue;
        const bool crowded = std::any_of(trees.begin(), trees.end(), [&](const sCityPoint& t) {
            // Trees stand at least 7.5 units apart. Accepted trees are not moved afterwards, so
            // the order of the random sequence decides which one stays.
            return std::hypot(t.x - x, t.y - y) < 2.5 * kTreeClearance;
        });
        if (!crowded) trees.push_back({x, y});
    }
    return trees;
}

std::vector<sPlanRect> cCityPlan::Stalls(const sCityBlock& block) const {
    std::vector<sPlanRect> stalls;
    // No stalls must be caught here, since the row length below would come out negative for 0.
    if (block.use != eBlockUse::kSquare || block.stalls == 0) return stalls;
    // The gaps are one fewer than the stalls. Three stalls take 3 * 4 + 2 * 3 = 18 units, so the
    // row starts 9 units west of the centre, and the next stall starts 7 units further on.
    const double row = block.stalls * kStallWidth + (block.stalls - 1) * kStallGap;
    const double x0 = SnapQuarter(block.land.CentreX() - row / 2);
    // Only the first corner is moved to a quarter unit. Widths and gaps are whole units, so the
    // other stalls stay on quarters too.
    const double y0 = SnapQuarter(block.land.CentreY() - kStallDepth / 2);
    for (int32_t i = 0; i < block.stalls; ++i) {
        const double x = x0 + i * (kStallWidth + kStallGap);
        stalls.push_back({x, y0, x + kStallWidth, y0 + kStallDepth});
    }
    return stalls;
}

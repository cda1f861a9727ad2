/*
 * Turns the packed prop data into live props and trickles the placements of loaded sectors into
 * the world. Loading copies the definition block and indexes it by byte offset, and the shape,
 * mesh and creation code then reads primitives straight out of that copy. RebuildPropQueue
 * collects placements not yet made from the loaded sectors, SortQueue orders them around a point
 * ahead of the player, and UpdatePropManager takes them from the end of the queue. The created
 * mark inside each sector's own block ties these steps together: it is set after a prop is made
 * and cleared when its sector leaves the window. Data must be loaded before a rebuild, because
 * placements refer to definitions by index.
 */
#include "engine/world/PropManager.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "engine/audio/SoundManager.h"
#include "engine/core/Garages.h"
#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/FixedResourceIds.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/peds/Ped.h"
#include "engine/peds/Player.h"
#include "engine/peds/PopulationSpawner.h"
#include "engine/peds/QueueAttractor.h"
#include "engine/renderer/Model.h"
#include "engine/world/BuoyProp.h"
#include "engine/world/DynDoorProp.h"
#include "engine/world/DynamicCollisionMesh.h"
#include "engine/world/DynamicProp.h"
#include "engine/world/RaceMarkerProp.h"
#include "engine/world/SecurityCamProp.h"
#include "engine/world/StuntJumpProp.h"
#include "engine/world/TrafficLight.h"
#include "platform/base/Clock.h"

namespace {

constexpr std::string_view kDefinitionsName = "the prop definitions of game.pak";
constexpr std::string_view kClassesName = "the prop class table of game.pak";

// Start-up flushes the model requests every 32 definitions.
constexpr uint32_t kModelFlushEvery = 32;
constexpr int32_t kPurges = 3;

// The garage door's shape: 11 by 1 by 5 units, centred 2.5 up.
constexpr sFixedVector kDoorSize{11 * kFixedOne, kFixedOne, 5 * kFixedOne};
constexpr sFixedVector kDoorCentre{0, 0, 5 * kFixedOne / 2};
constexpr int32_t kDoorSoundKind = 6;

// The shape of a definition whose first primitive cannot be read.
constexpr int32_t kDefaultMass = 819200;
// The default box is 8.0 high with its centre of mass halfway up at 4.0, while the probe centre
// sits higher, at 5.0.
constexpr sFixedVector kDefaultSize{kFixedOne, kFixedOne, 8 * kFixedOne};
constexpr sFixedVector kDefaultCentreOfMass{0, 0, 4 * kFixedOne};
constexpr sFixedVector kDefaultProbeCentre{0, 0, 5 * kFixedOne};

// The largest size and offset a definition's shape may give the body: a
// prop's box stays within the world, and its mass properties within 32 bits.
constexpr int32_t kShapeLimit = 512 * kFixedOne;

// A negative size becomes 0 rather than its absolute value; offsets, handled below, may be
// negative and are limited on both sides.
int32_t ShapeSize(int32_t value) { return std::clamp(value, 0, kShapeLimit); }
int32_t ShapeOffset(int32_t value) { return std::clamp(value, -kShapeLimit, kShapeLimit); }

// Definitions the manager treats by their index.
constexpr int32_t kAlwaysImmovableDefinition = 48;
constexpr int32_t kStuntJumpDefinition = 52;
constexpr int32_t kSecurityCamDefinition = 55;
constexpr int32_t kRaceMarkerDefinition = 62;
constexpr int32_t kSecondStuntJumpDefinition = 96;
constexpr int32_t kBuoyDefinition = 117;
constexpr int32_t kDoorDefinition = 212;
// The door of definition 212: 2.5 by 4.0 units, closed.
constexpr int16_t kDefinitionDoorWidth = 5 * kFixedOne / 2;
// Both door measures must fit 16 bits: 4.0 units is 16384, and anything from 8.0 units (32768)
// upwards would not fit.
constexpr int16_t kDefinitionDoorHeight = 4 * kFixedOne;

// The queue: look-ahead cells of 8 units, placements of the kinds created
// first 16384 units nearer.
constexpr int32_t kCellShift = 15;
// The cap on a queue key, and also the key of an entry whose record can no longer be found, so
// that such entries are taken last.
constexpr int32_t kMaxKey = 32767;
constexpr int32_t kFirstBonus = 16384;
// The effective wanted level must be above this, so 4 or more, before full placement is cut down.
constexpr int32_t kWantedForFullPlacement = 3;
// Mesh indices are stored zero-based in one byte, 0 to 255, so 256 vertices is the most a triangle
// can address.
constexpr uint32_t kMeshVertexLimit = 256;

bool IsAlwaysPlacedKind(uint16_t kind) {
    return kind == 1 || kind == 2 || kind == 20 || kind == 21 || kind == 35 || kind == 42;
}
// These kinds are let through when full placement is off, but not when it is on and merely
// suspended by the wanted level.
bool IsSparsePlacedKind(uint16_t kind) { return kind == 6 || kind == 12 || kind == 26; }
bool IsAlwaysPlacedModel(uint16_t model) {
    return model == 28 || (model >= 75 && model <= 78) || (model >= 146 && model <= 151) || model == 198;
}

int32_t Units(double value) { return static_cast<int32_t>(value * kFixedOne + (value < 0 ? -0.5 : 0.5)); }

// The attendant and the queue attractor of the definitions that have them.
// Offsets are in the prop's frame; headings relative to the prop's.
struct sAttendantRule {
    // The range is inclusive at both ends, so a rule for a single definition repeats its index.
    int32_t first = 0;
    int32_t last = 0;
    bool attendant = false;
    double attendantX = 0, attendantY = 0;
    int32_t attendantTurn = 0;
    int32_t queueKind = 0;
    double attractorX = 0, attractorY = 0;
    int32_t useKind = 0;
    int32_t attractorTurn = 0;
    // The attractor is made without the attendant.
    bool alone = false;
};
// No two ranges overlap, so the first match found by AddAttendant is the sole one. A definition
// outside these ranges gets neither a ped nor a queue.
constexpr sAttendantRule kAttendantRules[] = {
    {28, 28, true, 1.1, 1.7, kHalfTurn, 5, 1.1, -2.5, 14, kQuarterTurn, false},
    {66, 66, true, 2.6, -0.7, kHalfTurn, 5, 0.4, -1.7, 16, kQuarterTurn, false},
    {67, 68, false, 0, 0, 0, 3, 0.0, -1.8, 20, 0, false},
    {69, 70, false, 0, 0, 0, 3, 0.0, -1.8, 19, 0, false},
    {71, 71, false, 0, 0, 0, 4, -1.3, -0.75, 18, -kQuarterTurn, false},
    {72, 72, false, 0, 0, 0, 4, -4.5, -1.5, 18, -kQuarterTurn, false},
    {73, 73, false, 0, 0, 0, 4, 0.0, -1.5, 18, -kQuarterTurn, false},
    {79, 79, false, 0, 0, 0, 3, 0.0, -1.3, 24, 0, false},
    {83, 85, false, 0, 0, 0, 3, 0.0, -1.8, 15, 0, false},
    {86, 89, false, 0, 0, 0, 6, -0.7, 1.2, 22, 0, false},
    {94, 94, true, 1.0, 2.5, 0, 5, 3.5, 1.0, 17, kQuarterTurn, false},
    {95, 95, true, -2.5, -2.8, kHalfTurn, 3, 0.0, -4.5, 23, 0, true},
};

// Scales the prop's right and forward axes by the offset and adds its position. The products are
// taken in 64 bits before the shift brings them back to 4.12. The z parts of the axes count too,
// so the point follows a tilted prop.
sFixedVector InPropFrame(const cDynamicProp& prop, double x, double y) {
    const sShortVector right = prop.GetRight();
    const sShortVector forward = prop.GetForward();
    const int64_t dx = Units(x);
    const int64_t dy = Units(y);
    const sFixedVector& at = prop.GetPosition();
    return {at.x + static_cast<int32_t>((dx * right.x + dy * forward.x) >> kFixedShift),
            at.y + static_cast<int32_t>((dx * right.y + dy * forward.y) >> kFixedShift),
            at.z + static_cast<int32_t>((dx * right.z + dy * forward.z) >> kFixedShift)};
}

// Reads past the end give 0 instead of failing, which lets callers ask for word 6 of a primitive
// that has fewer words, or of an empty span.
int32_t Word(std::span<const uint8_t> words, uint32_t index) {
    return 4 * (index + 1) <= words.size() ? static_cast<int32_t>(ReadLittleEndian32(words.data() + 4 * index)) : 0;
}

int32_t ModelArgument(uint16_t model) { return model == cModelInstance::kNoModel ? -1 : model; }

std::array<sPropSlot, kPropSlotRecords> gPropSlots{};

}  // namespace

// --- the prop slot table ---

void ResetPropSlots() {
    // Clears the use mark alone; whatever else a slot holds stays until it is written again.
    for (sPropSlot& slot : gPropSlots) slot.inUse = 0;
}

bool PropSlotInUse(int32_t record) {
    const sPropSlot* slot = PropSlot(record);
    return slot != nullptr && slot->inUse != 0;
}

void SetPropSlotInUse(int32_t record, bool on) {
    if (sPropSlot* slot = PropSlot(record)) slot->inUse = on ? 1 : 0;
}

// The bounds check for the whole table: a record outside 0 to kPropSlotRecords - 1 gives null,
// which makes PropSlotInUse answer false and SetPropSlotInUse do nothing.
sPropSlot* PropSlot(int32_t record) {
    return record >= 0 && record < kPropSlotRecords ? &gPropSlots[static_cast<size_t>(record)] : nullptr;
}

// --- data ---

cPropManager::cPropManager() = default;

cPropManager::~cPropManager() = default;

cPropManager& PropManager() {
    static cPropManager manager;
    return manager;
}

// Returns the manager to its state before loading. mQueue itself is left alone, since a pending
// count of 0 means none of it is read, and kNoCell makes the next SortQueue work out the order
// afresh.
void cPropManager::Reset() {
    // The list holds one entry per successful request, so a model shared by three definitions
    // appears three times and is released three times. This has to happen before the list is
    // cleared.
    for (const uint16_t model : mReferencedModels) ResourceManager().Release(model);
    mReferencedModels.clear();
    mDefinitionBlock.clear();
    mDefinitions.clear();
    mClasses.fill(sPropClass{});
    mHasData = false;
    mExclusionCentre = {};
    mExclusionRadius = 0;
    mFullPlacement = 1;
    mLastCellX = kNoCell;
    mLastCellY = kNoCell;
    mPendingCount = 0;
    mSectorSlotCount = 0;
}

// Returns an empty view on success, otherwise the name of the data that could not be used. The two
// loaded buffers are freed on return, which is fine because LoadPropData copies what it keeps.
std::string_view cPropManager::InitPropManager() {
    Reset();
    cResourceManagerThread& resources = ResourceManager();
    // Entry 0 would be the fixed-id table itself: the package has no such
    // resource.
    const uint16_t definitionsId = FixedResourceId(kFixedIdPropDefinitions);
    uint32_t definitionsSize = 0;
    const std::unique_ptr<uint8_t[]> definitions =
        definitionsId != 0 ? resources.LoadResourceData(definitionsId, &definitionsSize) : nullptr;
    if (definitions == nullptr) {
        Trace("Prop definitions (resource %u): cannot read them", definitionsId);
        return kDefinitionsName;
    }
    const uint16_t classesId = FixedResourceId(kFixedIdPropClasses);
    uint32_t classesSize = 0;
    const std::unique_ptr<uint8_t[]> classes =
        classesId != 0 ? resources.LoadResourceData(classesId, &classesSize) : nullptr;
    if (classes == nullptr) {
        Trace("Prop class table (resource %u): cannot read it", classesId);
        return kClassesName;
    }
    // A failure here is put down to the class table because LoadPropData refuses nothing else: a
    // damaged definition block merely yields fewer definitions.
    if (!LoadPropData({definitions.get(), definitionsSize}, {classes.get(), classesSize})) return kClassesName;
    // Must follow LoadPropData, whose own Reset would release the models and empty the list of
    // references.
    RequestDefinitionModels();
    return {};
}

// Replaces all earlier data. On a class table that is too short it returns false with the manager
// left as Reset leaves it, so neither half of the data is used without the other.
bool cPropManager::LoadPropData(std::span<const uint8_t> definitions, std::span<const uint8_t> classes) {
    Reset();
    if (classes.size() < kPropClassTableBytes) {
        Trace("Prop class table: %zu bytes, shorter than its %d rows of %u bytes", classes.size(), kPropClassCount,
              kPropClassRowBytes);
        return false;
    }
    for (int32_t i = 0; i < kPropClassCount; ++i) {
        const uint8_t* row = classes.data() + static_cast<size_t>(i) * kPropClassRowBytes;
        sPropClass& c = mClasses[static_cast<size_t>(i)];
        c.material = row[0];
        c.smashKind = row[1];
        c.health = row[2];
        c.collisionDamage = row[3];
        c.weaponDamage = row[4];
        c.flammable = row[5];
        c.launchesVehicle = row[6];
        c.noRotation = row[7];
        // The three 16-bit fields are signed. For mass the sign carries meaning:
        // SetupPropFromDefinition makes a prop with a negative mass immovable.
        c.mass = static_cast<int16_t>(ReadLittleEndian16(row + 8));
        c.smashSpeed = static_cast<int16_t>(ReadLittleEndian16(row + 10));
        c.knockLooseSpeed = static_cast<int16_t>(ReadLittleEndian16(row + 12));
    }
    // The copy has to be in place before indexing, since each definition records a byte offset
    // into it and not a pointer to the caller's buffer.
    mDefinitionBlock.assign(definitions.begin(), definitions.end());
    IndexDefinitions();
    mHasData = true;
    return true;
}

// Walks the variable-length definitions once, checking each length before it is used. A definition
// cut off by the end of the block is not added, and those before it stay usable. Later readers of
// the primitives do no length checks of their own; they rely on primitiveCount covering just the
// primitives that passed here.
void cPropManager::IndexDefinitions() {
    const std::span<const uint8_t> block(mDefinitionBlock);
    const size_t size = block.size();
    size_t at = 0;
    for (;;) {
        if (at + 4 > size) {
            Trace("Prop definitions: no end word; the block ends after %zu definitions", mDefinitions.size());
            return;
        }
        // The end word is looked for before the full head is required, because it takes 4 bytes
        // and may be the last thing in the block.
        if (ReadLittleEndian32(block.data() + at) == kPropDefinitionEnd) return;
        if (at + kPropDefinitionHeadBytes > size) {
            Trace("Prop definitions: definition %zu is cut off by the end of the block", mDefinitions.size());
            return;
        }
        sPropDefinition definition;
        definition.model = ReadLittleEndian16(block.data() + at);
        definition.brokenModel = ReadLittleEndian16(block.data() + at + 2);
        // The class is a signed byte, so it can come out negative; PropClass answers that with an
        // empty class.
        definition.classIndex = static_cast<int8_t>(block[at + 6]);
        const uint8_t count = block[at + 7];
        definition.primitives = static_cast<uint32_t>(at + kPropDefinitionHeadBytes);

        size_t next = definition.primitives;
        bool stuck = false;
        for (uint8_t i = 0; i < count; ++i) {
            if (next + 4 > size) {
                Trace("Prop definitions: definition %zu is cut off by the end of the block", mDefinitions.size());
                return;
            }
            const auto type = static_cast<int32_t>(ReadLittleEndian32(block.data() + next));
            // The type has to be checked before it indexes kPropPrimitiveWords for the length.
            if (type < kPropPrimitiveBox || type > kPropPrimitiveMeshTriangle) {
                stuck = true;
                // The default shape applies only when the very first primitive is unreadable. With
                // three primitives of which the second has type 9, the definition keeps a
                // primitiveCount of 1 and takes its shape from the first.
                definition.defaultShape = i == 0;
                break;
            }
            const size_t bytes = 4 * kPropPrimitiveWords[static_cast<size_t>(type)];
            if (next + bytes > size) {
                Trace("Prop definitions: definition %zu is cut off by the end of the block", mDefinitions.size());
                return;
            }
            next += bytes;
            ++definition.primitiveCount;
        }
        // A stuck definition is still added, so its index stays valid and the indices of those
        // before it do not shift.
        mDefinitions.push_back(definition);
        if (stuck) {
            // Its length is unknown, so where the next one starts is too.
            Trace("Prop definitions: definition %zu has a primitive of a type other than 1 to 6; the definitions "
                  "after it are refused",
                  mDefinitions.size() - 1);
            return;
        }
        at = next;
    }
}

// Requests are made in batches with a flush after the 32nd, the 64th and so on; the flush after
// the loop covers the remainder. Definitions without a model do not count towards a batch.
void cPropManager::RequestDefinitionModels() {
    cResourceManagerThread& resources = ResourceManager();
    uint32_t requested = 0;
    for (const sPropDefinition& definition : mDefinitions) {
        if (definition.model == cModelInstance::kNoModel) continue;
        // Held for the whole game: every prop's model stays loaded.
        if (RequestAndReferenceModel(definition.model)) mReferencedModels.push_back(definition.model);
        if (++requested % kModelFlushEvery == 0) resources.Flush();
    }
    resources.Flush();
    for (int32_t i = 0; i < kPurges; ++i) resources.PurgeUnused();
}

// Never fails: an index out of range gives a shared default record, so callers need no null check.
const sPropClass& cPropManager::PropClass(int32_t classIndex) const {
    static const sPropClass kNone{};
    if (classIndex < 0 || classIndex >= kPropClassCount) return kNone;
    return mClasses[static_cast<size_t>(classIndex)];
}

// The pointer goes into mDefinitions and holds until the data is loaded again or reset.
const sPropDefinition* cPropManager::Definition(int32_t definitionIndex) const {
    if (definitionIndex < 0 || definitionIndex >= DefinitionCount()) return nullptr;
    return &mDefinitions[static_cast<size_t>(definitionIndex)];
}

// Gives the words of the first primitive alone, type word included, so word 0 is the type and the
// values start at word 1. Empty when the definition has no readable primitive, which includes the
// default-shape case.
std::span<const uint8_t> cPropManager::PrimitiveWords(const sPropDefinition& definition) const {
    if (definition.primitiveCount == 0) return {};
    const std::span<const uint8_t> block(mDefinitionBlock);
    const auto type = static_cast<size_t>(ReadLittleEndian32(block.data() + definition.primitives));
    return block.subspan(definition.primitives, 4 * kPropPrimitiveWords[type]);
}

// These are the stored words, without the limits ApplyShape puts on them. For a box or cylinder
// the point is the middle of the base, as ApplyShape still raises it by half the height.
sFixedVector cPropManager::GetDefinitionShapeCentre(int32_t definitionIndex) const {
    const sPropDefinition* definition = Definition(definitionIndex);
    if (definition == nullptr) return {};
    const std::span<const uint8_t> words = PrimitiveWords(*definition);
    return {Word(words, 1), Word(words, 2), Word(words, 3)};
}

// What the three words mean depends on the primitive: for a box they are its sides, while a
// cylinder has its radius in x and its height in y. An unknown definition gives zeros.
sFixedVector cPropManager::GetDefinitionShapeSize(int32_t definitionIndex) const {
    const sPropDefinition* definition = Definition(definitionIndex);
    if (definition == nullptr) return {};
    // Only the primitive's own words: a short primitive gives 0 for the rest.
    const std::span<const uint8_t> words = PrimitiveWords(*definition);
    return {Word(words, 4), Word(words, 5), Word(words, 6)};
}

// Inside this radius props are still made, but without their attendant and queue attractor. A
// radius of 0 or less turns the exclusion off.
void cPropManager::SetPropExclusion(const sFixedVector& centre, int32_t radius) {
    mExclusionCentre = centre;
    mExclusionRadius = radius;
}

// --- making props ---

void cPropManager::ApplyShape(cDynamicProp& prop, const sPropDefinition& definition) const {
    // This case comes first because such a definition has no primitive words and would otherwise
    // leave at the empty check below. It also replaces a mass just set from the class.
    if (definition.defaultShape) {
        prop.SetMass(kDefaultMass);
        prop.SetCollisionBox(kDefaultSize);
        prop.SetLocalCentreOfMass(kDefaultCentreOfMass);
        prop.SetLocalProbeCentre(kDefaultProbeCentre);
        prop.ComputeMassProperties();
        return;
    }
    const std::span<const uint8_t> words = PrimitiveWords(definition);
    // With no primitives the body keeps the shape it was constructed with, and the mass properties
    // are not recomputed here. The same goes for a first primitive of a mesh type, which reaches
    // the default case.
    if (words.empty()) return;
    // Words from the file may be anything: the shape is held to what a
    // prop's body can take.
    sFixedVector centre{ShapeOffset(Word(words, 1)), ShapeOffset(Word(words, 2)), ShapeOffset(Word(words, 3))};
    sFixedVector size{};
    switch (Word(words, 0)) {
        case kPropPrimitiveBox:
            size = {ShapeSize(Word(words, 4)), ShapeSize(Word(words, 5)), ShapeSize(Word(words, 6))};
            // The stored point is the middle of the base and the body wants the centre: a box at z
            // 0 with a height of 2.0 (8192) gets its centre at 4096. With both values limited, the
            // sum stays well within 32 bits.
            centre.z += size.z / 2;
            break;
        case kPropPrimitiveCylinder: {
            // The file gives a radius while the collision box takes full widths, so 0.5 becomes a
            // box 1.0 wide.
            const int32_t diameter = 2 * ShapeSize(Word(words, 4));
            size = {diameter, diameter, ShapeSize(Word(words, 5))};
            centre.z += size.z / 2;
            break;
        }
        case kPropPrimitiveSphere: {
            const int32_t radius = ShapeSize(Word(words, 4));
            size = {radius, radius, radius};
            break;
        }
        default:
            return;
    }
    // The box and the centres are set before ComputeMassProperties so that it works from the new
    // shape.
    prop.SetCollisionBox(size);
    prop.SetLocalCentreOfMass(centre);
    prop.SetLocalProbeCentre(centre);
    prop.ComputeMassProperties();
}

// Gives a prop its class, mass and shape, then its attendant. An unknown definition leaves the
// prop untouched.
void cPropManager::SetupPropFromDefinition(cDynamicProp& prop, int32_t definitionIndex) {
    const sPropDefinition* definition = Definition(definitionIndex);
    if (definition == nullptr) return;
    prop.SetDefinitionIndex(static_cast<uint16_t>(definitionIndex));
    // The class has to be set before its record is read back through the prop on the next line.
    prop.SetPropClass(definition->classIndex);
    const int16_t mass = prop.GetPropClassRecord().mass;
    // A negative mass other than the immovable mark is no mass a body can
    // have: such a prop stands fixed too.
    if (mass < 0 || definitionIndex == kAlwaysImmovableDefinition) {
        prop.MakePropImmovable();
    } else {
        prop.SetMass(mass);
    }
    // Comes after the mass, because ApplyShape ends by computing the mass properties.
    ApplyShape(prop, *definition);

    if (mExclusionRadius > 0) {
        // Squares are compared to avoid a root, in 64 bits because a radius of 100.0 (409600)
        // already squares to about 1.7e11. A prop exactly on the radius still gets its attendant.
        const int64_t reach = int64_t{mExclusionRadius} * mExclusionRadius;
        if (DistanceSquared(prop.GetPosition(), mExclusionCentre) < reach) return;
    }
    AddAttendant(prop, definitionIndex);
}

// Makes the ped first and the queue second. The ped is kept even if no queue follows, and the
// queue is made with a null ped when the rule has no attendant.
void cPropManager::AddAttendant(cDynamicProp& prop, int32_t definitionIndex) const {
    const auto rule = std::find_if(std::begin(kAttendantRules), std::end(kAttendantRules),
                                   [&](const sAttendantRule& r) { return definitionIndex >= r.first && definitionIndex <= r.last; });
    if (rule == std::end(kAttendantRules)) return;
    const int32_t heading = prop.GetHeading();
    cPed* attendant = nullptr;
    if (rule->attendant) {
        attendant = CreatePropAttendant(InPropFrame(prop, rule->attendantX, rule->attendantY),
                                        static_cast<int16_t>(heading + rule->attendantTurn));
    }
    // Checked before the allocation, so a full attractor pool means the prop simply goes without a
    // queue.
    if (EntityPool(kAttractorsPool).FreeCount() == 0) return;
    // The queue lives by its stand: the prop is its partner.
    auto* queue = new cQueueAttractor(rule->alone ? nullptr : attendant, &prop, rule->queueKind);
    if (queue == nullptr) return;
    queue->SetType(rule->useKind);
    queue->SetPosition(InPropFrame(prop, rule->attractorX, rule->attractorY));
    // The sum of the two turns is cut to 16 bits, as the attendant's heading is above.
    queue->SetHeading(static_cast<int16_t>(heading + rule->attractorTurn));
    queue->MarkUsed();
}

// Makes the prop of one sector placement, or returns null without marking the record. The created
// mark is set on the record passed in, which for CreateQueued is a decoded copy, so the caller has
// to write it back to the sector's block.
cDynamicProp* cPropManager::CreatePropFromPlacement(sPropPlacement& record, uint8_t playerIndex) {
    const sPropDefinition* definition = Definition(record.definition);
    if (definition == nullptr) return nullptr;
    cDynamicProp* prop = nullptr;
    if (record.definition >= cTrafficLight::kFirstDefinition && record.definition <= cTrafficLight::kLastDefinition) {
        prop = new cTrafficLight(record.definition, definition->brokenModel, ModelArgument(definition->model),
                                 cDynamicProp::kNoSoundKind, playerIndex);
    } else {
        prop = new cDynamicProp(ModelArgument(definition->model), definition->brokenModel,
                                cDynamicProp::kNoSoundKind, playerIndex);
    }
    if (prop == nullptr) return nullptr;
    prop->SetPlayerIndex(playerIndex);
    prop->SetDefinitionIndex(record.definition);
    // The body's own turn: a placed prop is not disturbed by it.
    prop->cPhysical::SetHeading(static_cast<int16_t>(record.heading));
    // Heading and position are set before SetupPropFromDefinition, which measures the exclusion
    // distance from the position and places the attendant and the queue relative to both.
    prop->SetPosition(record.position);
    prop->SetPendingLight(record.definition);
    prop->SetProofFlags(1u << 8);
    // A garage door takes a fixed shape and stands immovable whatever its definition says. It
    // skips SetupPropFromDefinition, and with it the class, the class mass and any attendant.
    if (record.kind == kPlacementGarageDoor) {
        AttachGarageDoor(record.definition, *prop);
        prop->SetCollisionBox(kDoorSize);
        prop->SetLocalCentreOfMass(kDoorCentre);
        prop->SetLocalProbeCentre(kDoorCentre);
        prop->MakePropImmovable();
        prop->ComputeMassProperties();
        prop->SetCollidable(true);
        // The existing sound registration is given up before its slot number is overwritten, since
        // the prop holds just one and the old one could not be released afterwards.
        SoundManager().UnregisterEntity(prop->SoundSlot());
        prop->SetSoundSlot(SoundManager().RegisterEntity(prop, kDoorSoundKind, -1));
        prop->AddToCollisionList();
    } else {
        SetupPropFromDefinition(*prop, record.definition);
    }
    record.created = 1;
    return prop;
}

// Chooses the prop's type by definition index, for props made without a sector placement; no
// created mark is involved.
cDynamicProp* cPropManager::CreatePropByDefinition(int32_t definitionIndex, uint8_t playerIndex) {
    const sPropDefinition* definition = Definition(definitionIndex);
    if (definition == nullptr) return nullptr;
    const int32_t model = ModelArgument(definition->model);
    const uint16_t broken = definition->brokenModel;
    cDynamicProp* prop = nullptr;
    switch (definitionIndex) {
        case kStuntJumpDefinition:
        case kSecondStuntJumpDefinition:
            prop = new cDynamicPropUSJ(model, broken, definitionIndex, playerIndex);
            break;
        case kSecurityCamDefinition:
            prop = new cDynamicPropSecurityCam(model, definitionIndex, playerIndex);
            break;
        case kRaceMarkerDefinition:
            prop = new cDynRaceMarkerProp(playerIndex);
            break;
        case kBuoyDefinition:
            prop = new cDynamicPropBuoy(model, broken, definitionIndex, playerIndex);
            break;
        case kDoorDefinition:
            prop = new cDynDoorProp(playerIndex, kDefinitionDoorWidth, kDefinitionDoorHeight, 0, false);
            break;
        default:
            prop = new cDynamicProp(model, broken, definitionIndex, playerIndex);
            break;
    }
    if (prop == nullptr) return nullptr;
    SetupPropFromDefinition(*prop, definitionIndex);
    // A second pass after the common setup, because that setup writes the class mass and would
    // undo the buoy's own.
    switch (definitionIndex) {
        case kBuoyDefinition:
            prop->SetMass(cDynamicPropBuoy::kMass);
            prop->ComputeMassProperties();
            break;
        case kRaceMarkerDefinition:
        case kDoorDefinition:
            prop->ComputeMassProperties();
            break;
        default:
            break;
    }
    prop->SetPendingLight(static_cast<uint16_t>(definitionIndex));
    return prop;
}

// Builds a mesh from all of the definition's primitives, not just the first. Returns null for an
// unknown definition, one without triangles, too many vertices, a bad vertex number or a failed
// build.
cDynamicCollisionMesh* cPropManager::CreateCollisionMeshFromDefinition(int32_t definitionIndex) {
    const sPropDefinition* definition = Definition(definitionIndex);
    if (definition == nullptr) return nullptr;
    std::vector<sFixedVector> vertices;
    std::vector<std::array<int32_t, 3>> triangles;
    vertices.reserve(16);
    triangles.reserve(16);
    sFixedVector origin{};
    bool hasOrigin = false;
    const std::span<const uint8_t> block(mDefinitionBlock);
    size_t at = definition->primitives;
    for (uint8_t i = 0; i < definition->primitiveCount; ++i) {
        const auto type = static_cast<int32_t>(ReadLittleEndian32(block.data() + at));
        const std::span<const uint8_t> words = block.subspan(at, 4 * kPropPrimitiveWords[static_cast<size_t>(type)]);
        at += words.size();
        const sFixedVector value{Word(words, 1), Word(words, 2), Word(words, 3)};
        // The first origin counts and later ones are ignored. It is added after the loop, so it
        // may stand anywhere among the vertices.
        if (type == kPropPrimitiveMeshOrigin && !hasOrigin) {
            origin = value;
            hasOrigin = true;
        } else if (type == kPropPrimitiveMeshVertex) {
            vertices.push_back(value);
        } else if (type == kPropPrimitiveMeshTriangle) {
            // For a triangle the three words are vertex numbers, not coordinates. They are checked
            // once all vertices are known, so a triangle may come before the vertices it names.
            triangles.push_back({value.x, value.y, value.z});
        }
    }
    if (triangles.empty()) return nullptr;
    if (vertices.size() > kMeshVertexLimit) {
        Trace("Prop definition %d: a mesh of %zu vertices, more than %u", definitionIndex, vertices.size(),
              kMeshVertexLimit);
        return nullptr;
    }
    std::vector<uint8_t> indices;
    indices.reserve(triangles.size() * 3);
    for (const std::array<int32_t, 3>& triangle : triangles) {
        for (const int32_t number : triangle) {
            // Numbers in the file start at 1. The check comes before the narrowing to a byte: with
            // 256 vertices, number 256 becomes index 255, while 0 or 257 refuses the whole mesh.
            if (number < 1 || number > static_cast<int32_t>(vertices.size())) {
                Trace("Prop definition %d: a triangle names vertex %d of %zu", definitionIndex, number,
                      vertices.size());
                return nullptr;
            }
            indices.push_back(static_cast<uint8_t>(number - 1));
        }
    }
    for (sFixedVector& v : vertices) {
        // The sum is taken in 64 bits and held to the 32-bit range, so a far origin cannot wrap a
        // vertex to the other side of the world.
        v = {Saturate32(int64_t{v.x} + origin.x), Saturate32(int64_t{v.y} + origin.y),
             Saturate32(int64_t{v.z} + origin.z)};
    }
    auto* mesh = new cDynamicCollisionMesh(definition->model);
    if (mesh == nullptr) return nullptr;
    if (!mesh->BuildMesh(vertices, indices)) {
        // The mesh is already constructed here, so a failed build has to delete it before null is
        // returned.
        mesh->Delete(true);
        return nullptr;
    }
    return mesh;
}

// --- the creation queue ---

std::span<uint8_t> cPropManager::PlacementTable(sSector& sector) {
    uint8_t* block = sector.blocks[kSectorBlockProps];
    const uint32_t length = sector.blockLengths[kSectorBlockProps];
    if (block == nullptr || length < kPropPlacementHeaderBytes) return {};
    const uint32_t count = ReadLittleEndian32(block);
    // Dividing the space by the record size, instead of multiplying the count, keeps a huge count
    // from overflowing and passing the test.
    if (count > (length - kPropPlacementHeaderBytes) / kPropPlacementBytes) {
        Trace("world.bin: sector %d, %d: a prop placement table of %u records does not fit its block of %u bytes",
              sector.column, sector.row, count, length);
        return {};
    }
    return {block, kPropPlacementHeaderBytes + count * kPropPlacementBytes};
}

// Does no range check: number must be below PlacementCount of the same table.
sPropPlacement cPropManager::ReadPlacement(std::span<const uint8_t> table, uint32_t number) {
    return ReadPlacementRecord(table.data() + kPropPlacementHeaderBytes + number * kPropPlacementBytes);
}

sPropPlacement cPropManager::ReadPlacementRecord(const uint8_t* at) {
    sPropPlacement placement;
    placement.definition = ReadLittleEndian16(at);
    placement.kind = ReadLittleEndian16(at + 2);
    placement.heading = ReadLittleEndian16(at + 4);
    // The created mark lives at byte 6 of the record; MarkCreated and CreateQueued write to that
    // same offset, so the three must change together.
    placement.created = ReadLittleEndian16(at + 6);
    placement.position = {static_cast<int32_t>(ReadLittleEndian32(at + 8)),
                          static_cast<int32_t>(ReadLittleEndian32(at + 12)),
                          static_cast<int32_t>(ReadLittleEndian32(at + 16))};
    return placement;
}

namespace {

uint32_t PlacementCount(std::span<const uint8_t> table) {
    return table.empty() ? 0 : ReadLittleEndian32(table.data());
}

void MarkCreated(std::span<uint8_t> table, uint32_t number, bool created) {
    WriteLittleEndian16(table.data() + kPropPlacementHeaderBytes + number * kPropPlacementBytes + 6, created ? 1 : 0);
}

// A sector being dropped loses the props nobody holds, but not those a
// script made.
void DropSectorProps(sSector& sector) {
    cListLink<cEntity>& list = sector.entityLists[cDynamicProp::kPropList];
    for (cListLink<cEntity>* link = list.mNext; link != &list;) {
        cEntity& entity = *link->Object();
        // The walk moves on before the entity is deleted, so it does not depend on the link of an
        // entity that may be leaving the list.
        link = link->mNext;
        if (entity.ScriptRefs() != 0 || entity.IsDying()) continue;
        const auto* prop = dynamic_cast<const cDynamicProp*>(&entity);
        if (prop != nullptr && prop->IsMadeByScript()) continue;
        entity.Delete(false);
    }
}

}  // namespace

// Rebuilds the queue from nothing out of the loaded sectors. Placements that find no room stay
// unmarked in their tables and are picked up by a later rebuild.
void cPropManager::RebuildPropQueue() {
    const cPlayer* player = PlayerTable().Get(0);
    const bool wanted = player != nullptr && player->Wanted().GetEffectiveLevel() > kWantedForFullPlacement;
    mSectorSlotCount = 0;
    int32_t count = 0;
    const cListLink<sSector>& loaded = SectorGrid().LoadedList();
    for (cListLink<sSector>* link = loaded.mNext; link != &loaded; link = link->mNext) {
        sSector& sector = *link->Object();
        const std::span<uint8_t> table = PlacementTable(sector);
        const uint32_t records = PlacementCount(table);
        if (records == 0) continue;
        // A sector still loaded but outside the window loses its props, and its marks are cleared
        // so that they are queued again when it comes back. This stands before the slot limit, so
        // it happens even when all slots are taken.
        if (sector.inWindow == 0) {
            DropSectorProps(sector);
            for (uint32_t i = 0; i < records; ++i) MarkCreated(table, i, false);
            continue;
        }
        // More sectors than slots wait for a later rebuild.
        if (mSectorSlotCount == kSectorSlots) continue;
        const auto slot = static_cast<uint8_t>(mSectorSlotCount);
        // A queue entry keeps the placement number in one byte, so records numbered above
        // kMaxPlacementNumber are not queued.
        const uint32_t numbered = std::min(records, kMaxPlacementNumber + 1);
        for (uint32_t i = 0; i < numbered && count < kQueueEntries; ++i) {
            const sPropPlacement placement = ReadPlacement(table, i);
            if (placement.created != 0) continue;
            const sPropDefinition* definition = Definition(placement.definition);
            // With full placement on and a wanted level of 3 or less, every placement qualifies.
            // From level 4, just the always-placed kinds and models do. With full placement off,
            // the sparse kinds are added to those at any level, so kind 6 is queued then but not
            // at level 4 with it on.
            const bool qualifies = (mFullPlacement != 0 && !wanted) || IsAlwaysPlacedKind(placement.kind) ||
                                   (mFullPlacement == 0 && IsSparsePlacedKind(placement.kind)) ||
                                   (definition != nullptr && IsAlwaysPlacedModel(definition->model));
            // The slot number sits above the lowest bit, which carries the player index and is 0
            // here: slot 3 is stored as 6, and QueuedRecord shifts it back to 3.
            if (qualifies) mQueue[static_cast<size_t>(count++)] = {static_cast<uint8_t>(slot * 2), static_cast<uint8_t>(i)};
        }
        // The sector is remembered by cell, not by pointer, because it may be unloaded before its
        // entries are taken.
        mSectorSlots[slot] = sector.Cell();
        ++mSectorSlotCount;
    }
    mPendingCount = count;
    // Forgetting the last cell forces the sort below even if the player has not moved, since the
    // new queue is still in table order.
    mLastCellX = kNoCell;
    mLastCellY = kNoCell;
    SortQueue();
}

// Looks the sector up again each time and returns null if it is gone or its table no longer has
// that record. The pointer goes into the sector's block, so it is for immediate use.
uint8_t* cPropManager::QueuedRecord(const sQueueEntry& entry) const {
    const int32_t slot = entry.slot >> 1;
    if (slot >= mSectorSlotCount) return nullptr;
    sSector* sector = SectorGrid().Sector(mSectorSlots[static_cast<size_t>(slot)]);
    if (sector == nullptr || !sector->loaded) return nullptr;
    const std::span<uint8_t> table = PlacementTable(*sector);
    if (entry.placement >= PlacementCount(table)) return nullptr;
    return table.data() + kPropPlacementHeaderBytes + entry.placement * kPropPlacementBytes;
}

// Sorts by distance from a point that leads the player, or the player's vehicle, by half the
// velocity. It returns early while that point stays in the same cell, so calling it on each update
// is cheap; entries taken in between do not disturb the order.
void cPropManager::SortQueue() {
    if (mPendingCount <= 2) return;
    const cPlayer* player = PlayerTable().Get(0);
    if (player == nullptr) return;
    sFixedVector ahead = player->GetPosition();
    const cEntity* vehicle = player->GetVehicle();
    const sFixedVector velocity = GetEntityVelocity(vehicle != nullptr ? *vehicle : *player);
    ahead = {ahead.x + velocity.x / 2, ahead.y + velocity.y / 2, ahead.z};
    // The shift gives whole cells and rounds down on both sides of zero: 20.0 (81920) is cell 2,
    // and -1.0 (-4096) is cell -1.
    const auto cellX = static_cast<int16_t>(ahead.x >> kCellShift);
    const auto cellY = static_cast<int16_t>(ahead.y >> kCellShift);
    if (cellX == mLastCellX && cellY == mLastCellY) return;
    mLastCellX = cellX;
    mLastCellY = cellY;

    const auto count = static_cast<size_t>(mPendingCount);
    std::array<std::pair<int32_t, sQueueEntry>, kQueueEntries> keyed;
    for (size_t i = 0; i < count; ++i) {
        int32_t key = kMaxKey;
        if (const uint8_t* record = QueuedRecord(mQueue[i])) {
            const sPropPlacement placement = ReadPlacementRecord(record);
            // The distance is the sum of the x and y gaps in whole units, without height, taken in
            // 64 bits so that far-apart positions do not overflow.
            const int64_t distance = (std::llabs(int64_t{placement.position.x} - ahead.x) +
                                      std::llabs(int64_t{placement.position.y} - ahead.y)) >>
                                     kFixedShift;
            key = static_cast<int32_t>(std::min<int64_t>(distance, kMaxKey));
            // The key may go negative: a placement of a first kind 100 units away gets -16284 and
            // so is made before an ordinary one 10 units away with key 10.
            if (placement.kind == kPlacementFirst || placement.kind == kPlacementFirstToo) key -= kFirstBonus;
        }
        keyed[i] = {key, mQueue[i]};
    }
    // The nearest last, where the update takes from: keys high to low.
    std::sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(count),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < count; ++i) mQueue[i] = keyed[i].second;
}

// Returns true only when a prop was made. A false result still uses up the queue entry, but the
// record stays unmarked, so a later rebuild can queue it again.
bool cPropManager::CreateQueued(const sQueueEntry& entry) {
    uint8_t* record = QueuedRecord(entry);
    if (record == nullptr) return false;
    sPropPlacement placement = ReadPlacementRecord(record);
    // The mark is read again here because the record may have changed since it was queued; without
    // this the same placement could be made twice.
    if (placement.created != 0) return false;
    if (CreatePropFromPlacement(placement, entry.slot & 1u) == nullptr) return false;
    // Written to the sector's block after success, since the mark set by CreatePropFromPlacement
    // went into the local copy.
    WriteLittleEndian16(record + 6, 1);
    return true;
}

// Works the queue in one of two ways: within a time budget while the player can see, or all at
// once when the screen is covered or there is no player.
void cPropManager::UpdatePropManager() {
    const cPlayer* player = PlayerTable().Get(0);
    if (player != nullptr && !player->ScreenFade(0).IsCovering()) {
        SortQueue();
        const double start = GetClockSeconds();
        while (mPendingCount > 0) {
            CreateQueued(mQueue[static_cast<size_t>(--mPendingCount)]);
            // The clock is checked after each entry, so at least one is taken per update however
            // slow it is, and the queue keeps moving.
            if (GetClockSeconds() - start > kBudgetSeconds) break;
        }
        return;
    }
    // Behind a faded-out screen everything is made at once, and its models
    // are read before the screen fades in.
    bool made = false;
    while (mPendingCount > 0) made = CreateQueued(mQueue[static_cast<size_t>(--mPendingCount)]) || made;
    if (made) ResourceManager().Flush();
}

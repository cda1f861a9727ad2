/*
 * Builds and draws the markers of the world: pulsing ring quads, scrolling chevron quads, and
 * arrow or door models linked into the prop render list. CreateMarker turns a type number into a
 * marker on a target and shows its blip; the constructors take their models from the shared
 * resource ids, so SetMarkerResources has to run first. A model may not be ready yet, so each
 * Render tries the link again before it sets the matrix, while OnCulled and switching 3D off
 * unlink it. The animations read the shared frame counter, so markers of a kind move in step and
 * keep no animation state.
 */
#include "engine/core/Markers.h"

#include <GLES2/gl2.h>

#include "engine/core/FrameCounters.h"
#include "engine/foundation/FixedMatrix.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/Model.h"
#include "engine/renderer/RenderWorld.h"

static_assert(sizeof(sMarker3D) <= kPositionElementSize);
static_assert(sizeof(sRaceMarker3D) <= kPositionElementSize);
static_assert(sizeof(sMarkerChevron) <= kPositionElementSize);
static_assert(sizeof(sDoorMarker) <= kPositionElementSize);
static_assert(sizeof(sBlipMarker) <= kPositionElementSize);

namespace {

sMarkerResources gMarkerResources;

constexpr int32_t kRingRadius = 3 * kFixedOne;
constexpr int32_t kChevronRadius = 2 * kFixedOne;
constexpr int32_t kModelMarkerRadius = kFixedOne;
constexpr int32_t kRaceBlipColour = 7;

// Automatic checkpoint colours, and the arrow's mask for automatic (white).
constexpr int32_t kColourYellow = 2;
constexpr int32_t kColourRed = 0;
constexpr uint32_t kAutomaticArrowMask = 1u << 10;

// Ring pulse: a 16-frame cycle; the rings sit just above the target.
constexpr uint32_t kPulseFrames = 16;
constexpr int32_t kRingScale = 3276;  // 0.8 of the radius
constexpr int32_t kInnerRingHeight = 2457;
constexpr int32_t kOuterRingHeight = 2867;
// The rings span the whole marker texture (1/2048 units).
constexpr int16_t kRingTexEnd = 2048;

constexpr int32_t kArrowHeight = 3276;

// Chevrons: arm thickness 1.0, one every 2.0, scrolling 0.125 a frame.
constexpr int32_t kChevronThickness = kFixedOne;
constexpr int32_t kChevronSpacing = 2 * kFixedOne;
// Sixteen steps of 512 make 8192, exactly one spacing, so a chevron ends each cycle where the next
// one began and the loop shows no jump.
constexpr int32_t kChevronStep = 512;
constexpr int32_t kChevronHeight = 655;
constexpr int32_t kChevronTurn = 0x8000;
constexpr uint32_t kHighlightFrames = 4;
// Chevron quads are in 1/64 units, as model vertices are, so that a large
// radius still fits their 16-bit coordinates; the world matrix scales them
// back (64 in 4.12 is 1/64).
constexpr int32_t kQuadUnitShift = 6;
constexpr int32_t kQuadUnitScale = 64;

// Spinning models turn once every 32 frames.
constexpr uint32_t kSpinStep = 2048;

bool IsTableColour(int32_t code) { return code >= 0 && code < kMarkerColourCount; }

uint32_t ModelMask(int32_t code) { return 1u << code; }

// A 5-bit alpha as a byte.
uint8_t AlphaByte(int32_t alpha) { return static_cast<uint8_t>(alpha * 255 / 31); }

// --- models ---

// Takes the marker's reference on the model; without a resource (none named,
// or it cannot be requested) the instance stays empty and draws nothing.
void TakeModel(cModelInstance& instance, uint16_t id) {
    // An id stored in the instance stands for one held reference. The old one is given back first,
    // and the new id is stored only after the request succeeds, so a failed request leaves nothing
    // to release.
    cResourceManagerThread& manager = ResourceManager();
    if (instance.GetModelId() != cModelInstance::kNoModel) {
        manager.Release(instance.GetModelId());
        instance.SetModelId(cModelInstance::kNoModel);
    }
    if (id == 0) return;
    if (!RequestAndReferenceModel(id)) {
        Trace("Marker model %u could not be requested", id);
        return;
    }
    instance.SetModelId(id);
}

bool IsModelReady(const cModelInstance& instance) {
    if (instance.GetModelId() == cModelInstance::kNoModel) return false;
    const cModel* model = ModelResource(instance.GetModelId());
    return model != nullptr && model->IsReady();
}

// Attaching takes the model's node defaults, so an instance is linked only
// once its model is ready; until then each Render tries again.
bool LinkModel(cModelInstance& instance) {
    if (instance.IsLinked()) return true;
    if (!IsModelReady(instance)) return false;
    instance.Attach(RenderWorld().RenderList(cRenderWorld::kPropList).Children());
    return true;
}

void UnlinkModel(cModelInstance& instance) {
    if (instance.IsLinked()) instance.Unlink();
}

// Turns about the vertical axis and bobs by sin of the same angle.
void PlaceSpinningModel(cModelInstance& instance, const sFixedVector& at, int32_t height, int32_t scale) {
    if (!LinkModel(instance)) return;
    // Angles run 65536 to the turn: frame 8 gives 16384, a quarter turn at the top of the bob. The
    // translation is written after the scaling, so the scale changes the model's size and leaves
    // its place alone.
    const int32_t angle = static_cast<int32_t>((FrameCounter() * kSpinStep) & 0xFFFF);
    sFixedMatrix matrix;
    matrix.SetRotateZ(angle);
    Scale(matrix, matrix, scale);
    matrix.t = {at.x, at.y, at.z + height + FixedSin(angle)};
    instance.SetNodeMatrix(matrix, 0);
}

// --- the ring pulse ---

cGlVtx3dFixedPTC RingVertex(int32_t x, int32_t y, int32_t z, int16_t u, int16_t v, const sMarkerColour& colour,
                            uint8_t alpha) {
    return {ToFixed16(x),
            ToFixed16(y),
            ToFixed16(z),
            kFixed16One,
            u,
            v,
            static_cast<uint8_t>(colour.red << 3),
            static_cast<uint8_t>(colour.green << 3),
            static_cast<uint8_t>(colour.blue << 3),
            alpha};
}

// A flat square of half size half around the origin of the loaded matrix.
void AddRingQuad(int32_t half, int32_t height, const sMarkerColour& colour, int32_t alpha) {
    const uint8_t a = AlphaByte(alpha);
    const cGlVtx3dFixedPTC strip[4] = {
        RingVertex(-half, -half, height, 0, 0, colour, a),
        RingVertex(-half, half, height, 0, kRingTexEnd, colour, a),
        RingVertex(half, -half, height, kRingTexEnd, 0, colour, a),
        RingVertex(half, half, height, kRingTexEnd, kRingTexEnd, colour, a),
    };
    GetGlInterface().AddStripFixed(strip, 4, MarkerResources().texture);
}

// The inner ring shrinks from twice the ring size while fading in; the
// outer one keeps the ring size and fades out.
void DrawRingPulse(const sFixedVector& at, int32_t radius, int32_t code) {
    const sMarkerColour& colour = MarkerColourTable[static_cast<size_t>(code)];
    const int32_t n = static_cast<int32_t>(FrameCounter() % kPulseFrames);
    // Over frames 0 to 15, k runs from 0 to 28, so the inner alpha climbs from 1 to 29 while the
    // outer falls from 30 to 2, both within 5 bits. With radius 3.0 the ring is 9828, and the
    // inner half size goes from 19656 down to 10443.
    const int32_t k = n * 15 / 8;
    const int32_t ring = static_cast<int32_t>((int64_t{radius} * kRingScale) >> kFixedShift);
    const int64_t shrink = int64_t{ring} * (16 - n);
    const auto inner = static_cast<int32_t>(ring + (shrink + 15) / 16);

    cGlInterface& gl = GetGlInterface();
    // Additive blending brightens what lies behind, and depth writes are off so that the flat
    // quads hide nothing drawn after them. Both are switched back at the end so that they do not
    // carry over into later draws.
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE);
    gl.SetDepthMask(false);
    TranslateToFixedPosition(at, 31);
    AddRingQuad(inner, kInnerRingHeight, colour, k + 1);
    AddRingQuad(ring, kOuterRingHeight, colour, 30 - k);
    gl.SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.SetDepthMask(true);
}

// --- chevrons ---

uint32_t Colour555(const sMarkerColour& c) {
    return uint32_t{c.red} | (uint32_t{c.green} << 5) | (uint32_t{c.blue} << 10);
}

uint8_t Lighten(uint8_t c) { return c >= 16 ? 31 : static_cast<uint8_t>(c + 15); }

int32_t QuadUnits(int32_t fixed) { return fixed >> kQuadUnitShift; }

// An arrowhead pointing along +y, starting at y.
void DrawChevron(uint32_t colour, int32_t half, int32_t y) {
    // The two quads mirror each other about x = 0 and share the edge from y1 to y2 there. With y =
    // 0 the outer ends of the arms span 0 to 64 and the nose spans 64 to 128, in 1/64 units. Both
    // list their corners in the same turning direction.
    const int32_t t = kChevronThickness;
    const int32_t s = QuadUnits(half);
    const int32_t y0 = QuadUnits(y);
    const int32_t y1 = QuadUnits(y + t);
    const int32_t y2 = QuadUnits(y + 2 * t);
    DrawQuad3D(colour, s, y1, 0, s, y0, 0, y1, 0, y2);
    DrawQuad3D(colour, 0, y2, 0, 0, y1, -s, y0, -s, y1);
}

}  // namespace

const sMarkerResources& MarkerResources() { return gMarkerResources; }

// Rings read the texture at each draw, but markers take their model ids once, in their
// constructors; a later change of model reaches only markers made after it.
void SetMarkerResources(uint16_t texture, uint16_t raceArrowModel, uint16_t doorModel) {
    gMarkerResources = {texture, raceArrowModel, doorModel};
}

iPosition* CreateMarker(int32_t type, const sAITarget& target) {
    iPosition* marker = nullptr;
    switch (type) {
        case kMarkerTypePoint: marker = new sPosPrimitive(target); break;
        case kMarkerTypeRing: marker = new sMarker3D(target); break;
        case kMarkerTypeRace: marker = new sRaceMarker3D(target); break;
        case kMarkerTypeDoor: marker = new sDoorMarker(target); break;
        case kMarkerTypeBlip: marker = new sBlipMarker(target); break;
        case kMarkerTypeChevron: marker = new sMarkerChevron(target); break;
        default: Trace("Marker type %d is unknown", type); return nullptr;
    }
    if (marker == nullptr) {
        Trace("No room for a marker of type %d", type);
        return nullptr;
    }
    marker->ShowBlip(kMarkerBlipLayer);
    return marker;
}

// --- sMarker3D ---

sMarker3D::sMarker3D(const sAITarget& source) : sPosPrimitive(source) {
    radius = kRingRadius;
    SetShow3D(true);
    SetShowPointer(true);
}

void sMarker3D::Render() {
    sFixedVector at;
    GetPosition(at);
    DrawRingPulse(at, radius, static_cast<int32_t>(colour));
}

// An unknown code leaves the colour as it was, which keeps the table lookup in DrawRingPulse in
// range.
void sMarker3D::SetColour(int32_t code) {
    if (IsTableColour(code)) colour = static_cast<uint32_t>(code);
}

// --- sRaceMarker3D ---

sRaceMarker3D::sRaceMarker3D(const sAITarget& source) : sPosPrimitive(source) {
    // The model must be taken before SetShow3D, which tries to link the arrow at once; if it is
    // still loading, Render links it later.
    TakeModel(arrow, MarkerResources().raceArrowModel);
    arrow.SetDefaultMask(kAutomaticArrowMask);
    SetBlipColour(kRaceBlipColour, true);
    SetShow3D(true);
    radius = kChevronRadius;
    SetShowPointer(true);
}

// Automatic shows yellow while another checkpoint follows and red on the last one. It is worked
// out at each draw, so a change in the chain shows by itself.
int32_t sRaceMarker3D::RingColour() const {
    if (colour != kAutomaticColour) return colour;
    return GetNext() != nullptr ? kColourYellow : kColourRed;
}

void sRaceMarker3D::LinkArrow() {
    // LinkModel also answers true for an arrow already linked, so the arrow is turned again at
    // every Render and follows either checkpoint if it moves.
    if (LinkModel(arrow)) OrientArrow();
}

void sRaceMarker3D::OrientArrow() {
    const iPosition* nextPosition = GetNext();
    // Without a next checkpoint the arrow keeps its last matrix.
    if (nextPosition == nullptr) return;
    sFixedVector at;
    GetPosition(at);
    sFixedVector to;
    nextPosition->GetPosition(to);
    const int32_t dx = to.x - at.x;
    const int32_t dy = at.y - to.y;
    sFixedMatrix matrix;
    matrix.SetRotateZ(-FixedAtan2(dx, dy));
    matrix.t = {at.x, at.y, at.z + kArrowHeight};
    arrow.SetNodeMatrix(matrix, 0);
}

void sRaceMarker3D::Render() {
    LinkArrow();
    sFixedVector at;
    GetPosition(at);
    DrawRingPulse(at, radius, RingColour());
}

// Takes the arrow out of the prop list but keeps the model reference, so the next Render can link
// it again.
void sRaceMarker3D::OnCulled() { UnlinkModel(arrow); }

void sRaceMarker3D::SetShow3D(bool flag) {
    sPosPrimitive::SetShow3D(flag);
    if (flag) {
        LinkArrow();
    } else {
        UnlinkModel(arrow);
    }
}

void sRaceMarker3D::SetColour(int32_t code) {
    if (code == kAutomaticColour) {
        colour = code;
        arrow.SetDefaultMask(kAutomaticArrowMask);
    } else if (IsTableColour(code)) {
        colour = code;
        arrow.SetDefaultMask(ModelMask(code));
    }
}

void sRaceMarker3D::ClearNext() {
    sPosPrimitive::ClearNext();
    UnlinkModel(arrow);
}

void sRaceMarker3D::SetNext(iPosition* position) {
    // The base call comes first because OrientArrow reads the new position back through GetNext.
    sPosPrimitive::SetNext(position);
    if (position != nullptr) hasNext = 1;
    OrientArrow();
}

// --- sMarkerChevron ---

sMarkerChevron::sMarkerChevron(const sAITarget& source) : sPosPrimitive(source) {
    radius = kChevronRadius;
    SetShow3D(true);
    SetShowPointer(true);
}

void sMarkerChevron::SetColour(int32_t code) {
    if (IsTableColour(code)) colour = static_cast<uint32_t>(code);
}

void sMarkerChevron::Render() {
    int32_t count = 0;
    int32_t half = 0;
    bool blinking = true;
    switch (style) {
        // The radius of 2.0 set at construction gives half widths of 1.5 for style 0 and 1.0 for
        // styles 1 and 2. An unknown style returns before any drawing state is touched.
        case 0: count = 4; half = radius * 3 / 4; break;
        case 1: count = 4; half = radius / 2; break;
        case 2: count = 2; half = radius / 2; blinking = false; break;
        default: return;
    }
    sFixedVector at;
    GetPosition(at);
    const sMarkerColour& base = MarkerColourTable[colour];
    const uint32_t plain = Colour555(base);
    const uint32_t lit = Colour555({Lighten(base.red), Lighten(base.green), Lighten(base.blue)});

    sFixedMatrix frame;
    frame.SetRotateZ(heading + kChevronTurn);
    frame.t = {at.x, at.y, at.z + kChevronHeight};

    const uint32_t frames = FrameCounter();
    const auto f = static_cast<int32_t>(frames % kPulseFrames);
    // Steps to the next chevron every 4 frames: with 4 chevrons, frame 5 lights number 1 and frame
    // 16 starts again at the rear. The value -1 matches no chevron, so style 2 never blinks.
    const int32_t highlight =
        blinking ? static_cast<int32_t>((frames % (kHighlightFrames * count)) / kHighlightFrames) : -1;
    // Starts the row half its length behind the marker, then scrolls it: 4 chevrons begin at -4.0,
    // and frame 15 of the cycle puts the first at -2.125.
    const int32_t rear = -count * kChevronSpacing / 2 + f * kChevronStep;

    GetGlInterface().BindTexture(0, true);
    for (int32_t i = 0; i < count; ++i) {
        // The rearmost fades in and the front one fades out as they scroll.
        int32_t alpha = 16;
        if (i == 0) alpha = f + 1;
        if (i == count - 1) alpha = 16 - f;
        LoadScaledWorldMatrix(frame, alpha, kQuadUnitScale);
        DrawChevron(i == highlight ? lit : plain, half, rear + i * kChevronSpacing);
    }
    // Later draws expect the plain world colour.
    ResetWorldQuadColour();
}

// --- sDoorMarker ---

sDoorMarker::sDoorMarker(const sAITarget& source) : sPosPrimitive(source) {
    // SetShow3D below renders at once and needs the model id, so the model is taken first.
    TakeModel(model, MarkerResources().doorModel);
    model.SetDefaultMask(ModelMask(kColour));
    radius = kModelMarkerRadius;
    SetShow3D(true);
    SetShowPointer(false);
}

void sDoorMarker::Render() {
    sFixedVector at;
    GetPosition(at);
    PlaceSpinningModel(model, at, height, modelScale);
}

void sDoorMarker::OnCulled() { UnlinkModel(model); }

void sDoorMarker::SetShow3D(bool flag) {
    sPosPrimitive::SetShow3D(flag);
    if (flag) {
        Render();
    } else {
        UnlinkModel(model);
    }
}

void sDoorMarker::SetScale(int32_t scale) {
    sPosPrimitive::SetScale(scale);
    // The model is drawn at half the scale asked for: 4096 (1.0) gives 2048, while the base call
    // gets the full value.
    modelScale = scale / 2;
}

// --- sBlipMarker ---

sBlipMarker::sBlipMarker(const sAITarget& source) : sPosPrimitive(source) {
    TakeModel(model, MarkerResources().doorModel);
    model.SetDefaultMask(ModelMask(colour));
    SetRetint(true);
    SetHoverHeight(0);
    radius = kModelMarkerRadius;
    // Starts with 3D off; the model is not linked yet, which UnlinkModel allows for.
    SetShow3D(false);
    SetShowPointer(false);
}

void sBlipMarker::Render() {
    sFixedVector at;
    GetPosition(at);
    PlaceSpinningModel(model, at, hoverHeight, modelScale);
}

void sBlipMarker::OnCulled() { UnlinkModel(model); }

void sBlipMarker::SetShow3D(bool flag) {
    sPosPrimitive::SetShow3D(flag);
    if (flag) {
        Render();
    } else {
        UnlinkModel(model);
    }
}

void sBlipMarker::SetColour(int32_t code) {
    // A code outside the table is dropped before the shift in ModelMask, and both colour and mask
    // stay as they were.
    if (!IsTableColour(code)) return;
    colour = code;
    model.SetDefaultMask(ModelMask(code));
}

void sBlipMarker::SetScale(int32_t scale) {
    sPosPrimitive::SetScale(scale);
    modelScale = scale / 2;
}

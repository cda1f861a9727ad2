#pragma once
// Markers: the visible position primitives. A pulsing ring on the ground, a
// race checkpoint whose arrow points at the next checkpoint, scrolling
// chevrons, and floating models that spin and bob. Each follows its target
// like any point primitive and is drawn by the position list's render pass.

#include <array>
#include <cstdint>

#include "engine/core/PosPrimitive.h"
#include "engine/renderer/ModelInstance.h"

// Three 5-bit components, 0-31.
struct sMarkerColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

inline constexpr int32_t kMarkerColourCount = 11;

// Indexed by colour code.
inline constexpr std::array<sMarkerColour, kMarkerColourCount> MarkerColourTable = {{
    {26, 2, 2},
    {18, 5, 5},
    {26, 25, 2},
    {18, 18, 5},
    {2, 18, 26},
    {5, 9, 18},
    {6, 26, 2},
    {6, 18, 4},
    {31, 0, 0},
    {0, 0, 0},
    {31, 31, 31},
}};

// The resources markers draw with; start-up names them. Id 0 is none.
struct sMarkerResources {
    uint16_t texture = 0;         // the ring quads
    uint16_t raceArrowModel = 0;  // race checkpoints
    uint16_t doorModel = 0;       // door and blip markers
};
const sMarkerResources& MarkerResources();
// Markers made afterwards take these ids.
void SetMarkerResources(uint16_t texture, uint16_t raceArrowModel, uint16_t doorModel);

// Type numbers of the Marker handle.
enum eMarkerType : int32_t {
    kMarkerTypePoint = 0,
    kMarkerTypeRing = 1,
    kMarkerTypeRace = 2,
    kMarkerTypeDoor = 3,
    kMarkerTypeBlip = 4,
    kMarkerTypeChevron = 5,
};
// The handle's blips go on this sprite layer.
inline constexpr uint8_t kMarkerBlipLayer = 6;

// A new marker of the type from the "Areas" pool, following target, with its
// blip shown; null for an unknown type or when the pool is full.
iPosition* CreateMarker(int32_t type, const sAITarget& target);

// A ring that pulses on the ground.
struct sMarker3D : public sPosPrimitive {
    explicit sMarker3D(const sAITarget& source);

    void Render() override;
    // Codes outside the colour table are ignored.
    void SetColour(int32_t code) override;

    uint32_t colour = 0;
};

// A race checkpoint: the ring and an arrow model that points at the next
// checkpoint. Its automatic colour is yellow while there is a next
// checkpoint and red at the last one.
struct sRaceMarker3D : public sPosPrimitive {
    static constexpr int32_t kAutomaticColour = -1;

    explicit sRaceMarker3D(const sAITarget& source);

    // Links the arrow (and points it) when it is not linked, then the ring.
    void Render() override;
    void OnCulled() override;
    void SetShow3D(bool flag) override;
    // -1 or a colour table code; others are ignored.
    void SetColour(int32_t code) override;
    void ClearNext() override;
    void SetNext(iPosition* position) override;

    // The ring's colour code this frame.
    int32_t RingColour() const;

    cModelInstance arrow;
    int32_t colour = kAutomaticColour;
    // Set by construction and by SetNext with a position; colour follows the
    // link itself, which empties when the next checkpoint goes.
    uint8_t hasNext = 1;

private:
    void LinkArrow();
    void OrientArrow();
};

// Chevrons that scroll along the heading.
struct sMarkerChevron : public sPosPrimitive {
    explicit sMarkerChevron(const sAITarget& source);

    void Render() override;
    // Codes outside the colour table are ignored.
    void SetColour(int32_t code) override;
    void SetHeading(int32_t angle) override { heading = static_cast<int16_t>(angle); }

    uint32_t colour = 0;
    int16_t heading = 0;
    int32_t spare1 = 0;
    int32_t spare2 = 0;
    // 0: four wide, 1: four narrow, both with a running highlight; 2: two
    // narrow; any other style draws nothing.
    uint8_t style = 1;
};

// The door model, spinning above the target.
struct sDoorMarker : public sPosPrimitive {
    static constexpr int32_t kColour = 2;

    explicit sDoorMarker(const sAITarget& source);

    void Render() override;
    void OnCulled() override;
    void SetShow3D(bool flag) override;
    // The model takes half the blip scale.
    void SetScale(int32_t scale) override;

    cModelInstance model;
    int32_t colour = kColour;
    int32_t height = 6144;      // 1.5 above the target
    int32_t modelScale = 2048;  // 0.5
};

// The same model hovering over the target in a colour of the table.
struct sBlipMarker : public sPosPrimitive {
    // Added to every hover height.
    static constexpr int32_t kHoverBase = 5 * kFixedOne;

    explicit sBlipMarker(const sAITarget& source);

    void Render() override;
    void OnCulled() override;
    void SetShow3D(bool flag) override;
    // Codes outside the colour table are ignored.
    void SetColour(int32_t code) override;
    void SetScale(int32_t scale) override;
    void SetHoverHeight(int32_t height) override { hoverHeight = height + kHoverBase; }

    cModelInstance model;
    int32_t colour = 0;
    int32_t hoverHeight = kHoverBase;
    int32_t modelScale = 2048;  // 0.5
};

#pragma once
// Object groups: a scripted switch over chosen world models. A definition
// of 16 rows x 4 states x 8 model ids names, for each row and state, the
// models shown in that state; each row has a current state. Instances
// whose placement carries an object-group byte register here and are shown
// or hidden as the state of their row changes, at the next refresh.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

class cWorldModelInstance;

class cObjectGroups {
public:
    static constexpr int32_t kRows = 16;
    static constexpr int32_t kStates = 4;
    static constexpr int32_t kModelsPerState = 8;
    static constexpr int32_t kRegistrations = 24;
    // 16-bit model ids, row-major, state-major inside a row.
    static constexpr uint32_t kDefinitionBytes = kRows * kStates * kModelsPerState * 2;

    struct sRegistration {
        cWorldModelInstance* instance = nullptr;  // null: free
        uint8_t shown = 0;
        uint8_t row = 0;
        uint8_t stateMask = 0;  // bit 1 << state
    };

    // The definition from the resource of fixed-id entry 18; false (logged,
    // no model in any row) when it cannot be read.
    bool LoadDefinition();
    // The same from its bytes; fewer than kDefinitionBytes are padded with 0.
    void SetDefinition(std::span<const uint8_t> bytes);
    uint16_t DefinitionModel(int32_t row, int32_t state, int32_t index) const;

    // Stores the state for the next refresh; a row outside 0..15 or a state
    // outside 0..3 is ignored.
    void SetRowState(int32_t row, int32_t state);
    int32_t RowState(int32_t row) const { return mRowStates[row]; }

    // Whether the instance is shown; registers it when it has no
    // registration yet (hiding all its references when not shown). With
    // all 24 registrations taken it stays unregistered and shown (logged).
    bool Register(cWorldModelInstance& instance);
    void Unregister(cWorldModelInstance& instance);
    // Applies the row states to every registration.
    void Refresh();
    // Frees every registration.
    void Clear();

    const sRegistration& Registration(int32_t index) const { return mRegistrations[index]; }
    // Null when the instance has none.
    const sRegistration* FindRegistration(const cWorldModelInstance& instance) const;

private:
    std::array<uint16_t, kRows * kStates * kModelsPerState> mDefinition{};
    std::array<int32_t, kRows> mRowStates{};
    std::array<sRegistration, kRegistrations> mRegistrations{};
};

cObjectGroups& ObjectGroups();

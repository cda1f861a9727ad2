// The module table: one descriptor per script module of the game, in the
// fixed order that mission records and owners refer to. Every row starts out
// with a placeholder module that starts no process; the built modules live
// above the runtime and take their rows over as the shell wires the game.

#include <array>
#include <cstddef>

#include "engine/foundation/Trace.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"

namespace {

constexpr std::size_t kRowCount = static_cast<std::size_t>(kOverlayDescriptorCount);

// One placeholder per row, and the position is the row number: entry 0 is CScriptMain, entry 43
// CKEN_A01 and entry 105 CMiniGameDummy. Inserting or swapping entries would move names away from
// the rows that records and owners refer to. A missing entry does not compile, because the class
// has no default constructor, and neither does one too many.
constinit std::array<cPlaceholderScript, kRowCount> gPlaceholders{{
    cPlaceholderScript("CScriptMain"),      cPlaceholderScript("CScriptInit"),
    cPlaceholderScript("CEnvSetupHandler"), cPlaceholderScript("CTaxi"),
    cPlaceholderScript("CVigilante"),       cPlaceholderScript("CParamedic"),
    cPlaceholderScript("CFireFighter"),     cPlaceholderScript("CTimeTrial01"),
    cPlaceholderScript("CTimeTrial02"),     cPlaceholderScript("CTimeTrial03"),
    cPlaceholderScript("CTimeTrial04"),     cPlaceholderScript("CTimeTrial05"),
    cPlaceholderScript("CTankField"),       cPlaceholderScript("CChineseDelivery"),
    cPlaceholderScript("CShootingRange"),   cPlaceholderScript("CPackageRun"),
    cPlaceholderScript("CHoboTron"),        cPlaceholderScript("CTurretRampage"),
    cPlaceholderScript("CScratchCards"),    cPlaceholderScript("CCarYard"),
    cPlaceholderScript("CTattooParlour"),   cPlaceholderScript("CMXB_02"),
    cPlaceholderScript("CMXB_03"),          cPlaceholderScript("CMXB_04"),
    cPlaceholderScript("CMXB_05"),          cPlaceholderScript("CMXB_07"),
    cPlaceholderScript("CMXB_08"),          cPlaceholderScript("CMXB11"),
    cPlaceholderScript("CRaces_Centre"),    cPlaceholderScript("CRaces_North"),
    cPlaceholderScript("CRaces_East"),      cPlaceholderScript("CRampage"),
    cPlaceholderScript("CWHouseOJ"),        cPlaceholderScript("CEndGame"),
    cPlaceholderScript("CSafehouseSaleHandler"), cPlaceholderScript("CRND_CH01"),
    cPlaceholderScript("CRND_CH02"),        cPlaceholderScript("CRND_CH03"),
    cPlaceholderScript("CRND_CH04"),        cPlaceholderScript("CRND_CH05"),
    cPlaceholderScript("CRND_CH06"),        cPlaceholderScript("CRND_CH07"),
    cPlaceholderScript("CRND_CH08"),        cPlaceholderScript("CKEN_A01"),
    cPlaceholderScript("CKEN_A02"),         cPlaceholderScript("CKEN_A03"),
    cPlaceholderScript("CKEN_A04"),         cPlaceholderScript("CKEN_A05"),
    cPlaceholderScript("CKEN_A06"),         cPlaceholderScript("CKEN_A07"),
    cPlaceholderScript("CKEN_A08"),         cPlaceholderScript("CKEN_A09"),
    cPlaceholderScript("CKEN_A10"),         cPlaceholderScript("CKEN_A11"),
    cPlaceholderScript("CKEN_A12"),         cPlaceholderScript("CKEN_B01"),
    cPlaceholderScript("CKEN_B02"),         cPlaceholderScript("CHES_A01"),
    cPlaceholderScript("CHES_A02"),         cPlaceholderScript("CHES_A03"),
    cPlaceholderScript("CHES_A04"),         cPlaceholderScript("CHES_B01"),
    cPlaceholderScript("CHES_B02"),         cPlaceholderScript("CHES_B03"),
    cPlaceholderScript("CHES_B04"),         cPlaceholderScript("CHES_B05"),
    cPlaceholderScript("CHES_C01"),         cPlaceholderScript("CHES_C01B"),
    cPlaceholderScript("CJAO_A01"),         cPlaceholderScript("CJAO_A02"),
    cPlaceholderScript("CJAO_A03"),         cPlaceholderScript("CJAO_A04"),
    cPlaceholderScript("CJAO_A05"),         cPlaceholderScript("CJAO_B01"),
    cPlaceholderScript("CJAO_B02"),         cPlaceholderScript("CJAO_B03"),
    cPlaceholderScript("CJAO_B04"),         cPlaceholderScript("CJAO_B05"),
    cPlaceholderScript("CJAO_B06"),         cPlaceholderScript("CJAO_B07"),
    cPlaceholderScript("CJAO_C02"),         cPlaceholderScript("CJAO_C02B"),
    cPlaceholderScript("CZHO_A01"),         cPlaceholderScript("CZHO_A02"),
    cPlaceholderScript("CZHO_A03"),         cPlaceholderScript("CZHO_A04"),
    cPlaceholderScript("CZHO_B01"),         cPlaceholderScript("CZHO_B02"),
    cPlaceholderScript("CZHO_B03"),         cPlaceholderScript("CZHO_B04"),
    cPlaceholderScript("CZHO_C01"),         cPlaceholderScript("CBIK_B01"),
    cPlaceholderScript("CBIK_B02"),         cPlaceholderScript("CBIK_B03"),
    cPlaceholderScript("CBIK_B04"),         cPlaceholderScript("CKOR_B01"),
    cPlaceholderScript("CKOR_B02"),         cPlaceholderScript("CKOR_B03"),
    cPlaceholderScript("CKOR_B04"),         cPlaceholderScript("CMOB_B01"),
    cPlaceholderScript("CMOB_B02"),         cPlaceholderScript("CMOB_B03"),
    cPlaceholderScript("CMOB_B04"),         cPlaceholderScript("CXIN_01"),
    cPlaceholderScript("CXIN_02"),          cPlaceholderScript("CMiniGameDummy"),
}};

// Row 0 loads into slot 0, row 105 into slot 2 and rows 1 to 104 into slot 3. Those 104 rows share
// one slot, so OverlayManager::Start refuses any of them while another is still loaded there.
constexpr uint16_t SlotOfRow(std::size_t row) {
    if (row == kMainScriptDescriptor) return 0;
    if (row == kMiniGameDummyDescriptor) return 2;
    return OverlayManager::kMissionSlot;
}

// Evaluated at compile time for the constinit table below, so the rows are complete before any
// static constructor in the program can ask for one.
constexpr std::array<OverlayDescriptor, kRowCount> MakeTable() {
    std::array<OverlayDescriptor, kRowCount> table{};
    // The values follow the field order of OverlayDescriptor: reserved, manager slot, stop
    // pending, module. Row 43 becomes 0, 3, 0 and the address of the CKEN_A01 placeholder.
    for (std::size_t row = 0; row < kRowCount; ++row) table[row] = {0, SlotOfRow(row), 0, &gPlaceholders[row]};
    return table;
}

// Writable, because stop requests set stopPending and registration replaces the module. Handles
// are the addresses of these elements, so the table must stay a fixed array: storage that moved
// its rows would leave every handle dangling.
constinit std::array<OverlayDescriptor, kRowCount> gDescriptors = MakeTable();

}  // namespace

namespace {

// Callers test the signed row before casting it to size_t, where -1 would turn into a huge index.
bool IsRow(int32_t row) { return row >= 0 && row < kOverlayDescriptorCount; }

}  // namespace

tOverlayHandle GetOverlayDescriptor(int32_t row) {
    return IsRow(row) ? &gDescriptors[static_cast<std::size_t>(row)] : nullptr;
}

// The row says which module is meant and the mission slot says whether it is loaded. A module
// started through row 0 or 105 sits in another slot and does not match here.
cScriptProcessBase* RunningMissionProcess(int32_t row) {
    const OverlayDescriptor* descriptor = GetOverlayDescriptor(row);
    // The cast gives null both for a null module and for one that is not derived from Script and
    // so has no main process.
    const auto* script = descriptor != nullptr ? dynamic_cast<const Script*>(descriptor->module) : nullptr;
    // The comparison is by module address, so another mission in the slot never passes for this
    // one. A module whose stop is pending still matches until the reaping empties the slot.
    if (script == nullptr || GetOverlayManager().SlotModule(OverlayManager::kMissionSlot) != descriptor->module) {
        return nullptr;
    }
    // Still null for a loaded placeholder, which adopts no process.
    return script->MainProcess();
}

// The table keeps the module's address, so the module has to live as long as the table is used.
bool RegisterOverlayModule(int32_t row, cOverlay& module) {
    if (!IsRow(row)) {
        Trace("RegisterOverlayModule: %s names row %d, beyond the table", module.Name(), row);
        return false;
    }
    // Handles given out earlier point at the row and so reach the new module too. This must come
    // before the row is started: RequestStop goes by the module the row names now, and would no
    // longer find a placeholder loaded through it.
    gDescriptors[static_cast<std::size_t>(row)].module = &module;
    return true;
}

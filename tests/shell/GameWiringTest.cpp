/*
 * Checks what WireGameLayers leaves behind in two pieces of global state: the table of script
 * modules and the seams through which the engine and the scripts reach the PDA. For the table,
 * each row is compared with a name list and then with one of two lists of built modules, one
 * holding addresses and the other only row numbers. For the seams, each accessor must return the
 * one PDA object, and writes through an interface must show up on it. Both tests wire twice and
 * repeat their checks, because wiring has to be repeatable without side effects. The PDA test
 * finally takes the PDA out of the seams again.
 */
#include "shell/GameWiring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string_view>

#include "engine/core/CurrentScreen.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/Seam.h"
#include "gui/pda/Pda.h"
#include "missions/ambient/EnvSetupHandler.h"
#include "missions/ambient/MiniGameDummy.h"
#include "missions/bik_b/bikb01.h"
#include "missions/bik_b/bikb02.h"
#include "missions/bik_b/bikb03.h"
#include "missions/bik_b/bikb04.h"
#include "missions/hes/hesa01.h"
#include "missions/hes/hesa02.h"
#include "missions/hes/hesa03.h"
#include "missions/hes/hesa04.h"
#include "missions/hes/hesb01.h"
#include "missions/hes/hesb02.h"
#include "missions/hes/hesb03.h"
#include "missions/hes/hesb04.h"
#include "missions/hes/hesb05.h"
#include "missions/hes/hesc01.h"
#include "missions/hes/hesc01b.h"
#include "missions/jao/JaoA01.h"
#include "missions/jao/JaoA02.h"
#include "missions/races/CheckpointCourses.h"
#include "missions/races/RaceDistricts.h"
#include "missions/jao/JaoA03.h"
#include "missions/jao/JaoA04.h"
#include "missions/jao/JaoA05.h"
#include "missions/jao/JaoB01.h"
#include "missions/jao/JaoB02.h"
#include "missions/jao/JaoB03.h"
#include "missions/jao/JaoB04.h"
#include "missions/jao/JaoB05.h"
#include "missions/jao/JaoB07.h"
#include "missions/jao/JaoB06.h"
#include "missions/jao/JaoC02.h"
#include "missions/jao/JaoC02B.h"
#include "missions/random_chars/RndCh01.h"
#include "missions/random_chars/RndCh02.h"
#include "missions/random_chars/RndCh06.h"
#include "missions/random_chars/RndCh07.h"
#include "missions/random_chars/RndCh08.h"
#include "missions/random_chars/RndCh03.h"
#include "missions/random_chars/RndCh04.h"
#include "missions/random_chars/RndCh05.h"
#include "missions/kor_xin/KORB01.h"
#include "missions/kor_xin/KORB02.h"
#include "missions/kor_xin/KORB04.h"
#include "missions/kor_xin/XIN01.h"
#include "missions/kor_xin/XIN02.h"
#include "missions/mob/MOBB02.h"
#include "missions/kor_xin/KORB03.h"
#include "missions/mob/MOBB01.h"
#include "missions/mob/MOBB04.h"
#include "missions/mob/MOBB03.h"
#include "missions/zho/ZhoA01.h"
#include "missions/zho/ZhoA03.h"
#include "missions/zho/ZhoB02.h"
#include "missions/zho/ZhoB01.h"
#include "missions/zho/ZhoB03.h"
#include "missions/zho/ZhoA02.h"
#include "missions/zho/ZhoB04.h"
#include "missions/zho/ZhoA04.h"
#include "missions/zho/ZhoC01.h"
#include "missions/ken_a/kena01.h"
#include "missions/ken_a/kena02.h"
#include "missions/ken_a/kena03.h"
#include "missions/ken_a/kena04.h"
#include "missions/ken_a/kena05.h"
#include "missions/ken_a/kena06.h"
#include "missions/ken_a/kena07.h"
#include "missions/ken_a/kena08.h"
#include "missions/ken_a/kena09.h"
#include "missions/ken_a/kena10.h"
#include "missions/ken_a/kena11.h"
#include "missions/ken_a/kena12.h"
#include "missions/ken_b/kenb01.h"
#include "missions/ken_b/kenb02.h"
#include "missions/main/EndGame.h"
#include "missions/main/MainScript.h"
#include "missions/main/SafehouseSale.h"
#include "missions/main/ZoneSetup.h"
#include "missions/odd_jobs/ChineseDelivery.h"
#include "missions/odd_jobs/FireFighterJob.h"
#include "missions/odd_jobs/PackageRun.h"
#include "missions/odd_jobs/ParamedicJob.h"
#include "missions/odd_jobs/TaxiJob.h"
#include "missions/odd_jobs/VigilanteJob.h"
#include "missions/odd_jobs/WarehouseRaid.h"
#include "missions/rampages/Rampage.h"
#include "missions/rampages/ScratchCards.h"
#include "missions/rampages/TattooParlour.h"
#include "missions/rampages/CarYard.h"
#include "missions/rampages/HoboTron.h"
#include "missions/rampages/TankField.h"
#include "missions/rampages/TurretRampage.h"
#include "missions/rampages/ShootingRange.h"
#include "missions/time_trials/TimeTrials.h"
#include "script/runtime/Overlay.h"
#include "script/runtime/OverlayManager.h"
#include "script/runtime/PdaScriptFields.h"

namespace {

// The module table's layout: the module class of each row, in row order.
constexpr std::array<std::string_view, 106> kModuleNames{
    "CScriptMain", "CScriptInit", "CEnvSetupHandler", "CTaxi", "CVigilante", "CParamedic", "CFireFighter",
    "CTimeTrial01", "CTimeTrial02", "CTimeTrial03", "CTimeTrial04", "CTimeTrial05", "CTankField",
    "CChineseDelivery", "CShootingRange", "CPackageRun", "CHoboTron", "CTurretRampage", "CScratchCards", "CCarYard",
    "CTattooParlour", "CMXB_02", "CMXB_03", "CMXB_04", "CMXB_05", "CMXB_07", "CMXB_08", "CMXB11", "CRaces_Centre",
    "CRaces_North", "CRaces_East", "CRampage", "CWHouseOJ", "CEndGame", "CSafehouseSaleHandler", "CRND_CH01",
    "CRND_CH02", "CRND_CH03", "CRND_CH04", "CRND_CH05", "CRND_CH06", "CRND_CH07", "CRND_CH08", "CKEN_A01",
    "CKEN_A02", "CKEN_A03", "CKEN_A04", "CKEN_A05", "CKEN_A06", "CKEN_A07", "CKEN_A08", "CKEN_A09", "CKEN_A10",
    "CKEN_A11", "CKEN_A12", "CKEN_B01", "CKEN_B02", "CHES_A01", "CHES_A02", "CHES_A03", "CHES_A04", "CHES_B01",
    "CHES_B02", "CHES_B03", "CHES_B04", "CHES_B05", "CHES_C01", "CHES_C01B", "CJAO_A01", "CJAO_A02", "CJAO_A03",
    "CJAO_A04", "CJAO_A05", "CJAO_B01", "CJAO_B02", "CJAO_B03", "CJAO_B04", "CJAO_B05", "CJAO_B06", "CJAO_B07",
    "CJAO_C02", "CJAO_C02B", "CZHO_A01", "CZHO_A02", "CZHO_A03", "CZHO_A04", "CZHO_B01", "CZHO_B02", "CZHO_B03",
    "CZHO_B04", "CZHO_C01", "CBIK_B01", "CBIK_B02", "CBIK_B03", "CBIK_B04", "CKOR_B01", "CKOR_B02", "CKOR_B03",
    "CKOR_B04", "CMOB_B01", "CMOB_B02", "CMOB_B03", "CMOB_B04", "CXIN_01", "CXIN_02", "CMiniGameDummy",
};

// The built modules by row; every other row holds a placeholder.
const cOverlay* BuiltModuleOfRow(int32_t row) {
    // The returned address lets the table test demand this very object in the row, which is
    // stricter than the name check. Two cases with the same number do not compile, so a module
    // whose kDescriptor collides with another row in this switch is noticed at build time.
    switch (row) {
        case 0: return &gScriptMain;
        case 1: return &gScriptInit;
        // Where a module's header gives its row as kDescriptor, the case uses that constant. The
        // name check in the table test then ties the number to kModuleNames, so changing one of
        // the two without the other fails.
        case envsetup::kDescriptor: return &envsetup::EnvSetupModule();
        case 3: return &taxi::TaxiModule();
        case 4: return &vigilante::VigilanteModule();
        case 5: return &paramedic::ParamedicModule();
        case 6: return &firefigher::FireFighterModule();
        case 13: return &chinese::ChineseDeliveryModule();
        case 15: return &packagerun::PackageRunModule();
        case rampage::kDescriptor: return &rampage::RampageModule();
        case scratchcards::kDescriptor: return &scratchcards::ScratchCardsModule();
        case tattooparlour::kDescriptor: return &tattooparlour::TattooParlourModule();
        case caryard::kDescriptor: return &caryard::CarYardModule();
        case tankfield::kDescriptor: return &tankfield::TankFieldModule();
        case turret::kDescriptor: return &turret::TurretRampageModule();
        case 32: return &warehouseoj::WarehouseRaidModule();
        case 33: return &gEndGame;
        case 34: return &gSafehouseSale;
        case 43: return &gKEN_A01;
        case 44: return &gKEN_A02;
        case 45: return &gKEN_A03;
        case 46: return &gKEN_A04;
        case 47: return &gKEN_A05;
        case 48: return &gKEN_A06;
        case 49: return &gKEN_A07;
        case 50: return &gKEN_A08;
        case 51: return &gKEN_A09;
        case 52: return &gKEN_A10;
        case 53: return &gKEN_A11;
        case 54: return &gKEN_A12;
        case 55: return &gKEN_B01;
        case 56: return &gKEN_B02;
        // The gap up to row 91 is filled by the CHES, CJAO and CZHO modules, whose rows are named
        // in IsBuiltStoryRow.
        case 91: return &gBIK_B01;
        case 92: return &gBIK_B02;
        case 93: return &gBIK_B03;
        case 94: return &gBIK_B04;
        case minigamedummy::kDescriptor: return &minigamedummy::MiniGameDummyModule();
        // Null means only that no address is known here, not that the row is empty or holds a
        // placeholder. The caller must ask IsBuiltStoryRow next.
        default: return nullptr;
    }
}

// The story missions, the random characters, the street races and the
// checkpoint courses, whose modules register themselves in their rows.
bool IsBuiltStoryRow(int32_t row) {
    // The element type is deduced, so all these constants must have the same type and be known at
    // compile time. Some modules take two rows from one header: jaoc02 also gives
    // kSecondDescriptor and hesc01 gives kPartTwoDescriptor. A newly built module that registers
    // itself needs its row added here, or the table test will expect a placeholder in it.
    constexpr std::array kRows{
        jaoa01::kDescriptor,
        jaoa02::kDescriptor,
        jaoa03::kDescriptor,
        jaoa04::kDescriptor,
        jaoa05::kDescriptor,
        jaob01::kDescriptor,
        jaob02::kDescriptor,
        jaob03::kDescriptor,
        jaob04::kDescriptor,
        jaob05::kDescriptor,
        jaob07::kDescriptor,
        jaob06::kDescriptor,
        jaoc02::kDescriptor,
        jaoc02::kSecondDescriptor,
        rndch01::kModule.descriptor,
        rndch02::kModule.descriptor,
        rndch06::kModule.descriptor,
        rndch07::kModule.descriptor,
        rndch08::kModule.descriptor,
        rndch03::kModule.descriptor,
        rndch04::kModule.descriptor,
        rndch05::kModule.descriptor,
        korb01::kDescriptor,
        korb02::kDescriptor,
        korb04::kDescriptor,
        xin01::kDescriptor,
        xin02::kDescriptor,
        korb03::kDescriptor,
        mobb01::kDescriptor,
        mobb04::kDescriptor,
        mobb03::kDescriptor,
        zhoa01::kDescriptor,
        zhoa03::kDescriptor,
        zhob02::kDescriptor,
        zhob01::kDescriptor,
        zhob03::kDescriptor,
        zhoa02::kDescriptor,
        zhob04::kDescriptor,
        zhoa04::kDescriptor,
        zhoc01::kDescriptor,
        hesa01::kDescriptor,
        hesa02::kDescriptor,
        hesa03::kDescriptor,
        hesa04::kDescriptor,
        hesb01::kDescriptor,
        hesb02::kDescriptor,
        hesb03::kDescriptor,
        hesb04::kDescriptor,
        hesb05::kDescriptor,
        hesc01::kDescriptor,
        hesc01::kPartTwoDescriptor,
        racescentre::kDescriptor,
        racesnorth::kDescriptor,
        raceseast::kDescriptor,
        mxb02::kDescriptor,
        mxb03::kDescriptor,
        mxb04::kDescriptor,
        mxb05::kDescriptor,
        mxb07::kDescriptor,
        mxb08::kDescriptor,
        mxb11::kDescriptor,
        mobb02::kDescriptor,
        hobotron::kDescriptor,
        shootingrange::kDescriptor,
        timetrial01::kDescriptor,
        timetrial02::kDescriptor,
        timetrial03::kDescriptor,
        timetrial04::kDescriptor,
        timetrial05::kDescriptor,
    };
    // A plain search, so the order of the list does not matter and the rows need not be sorted.
    // Unlike the switch above, a row entered twice goes unnoticed, and it changes nothing in the
    // answer.
    return std::find(kRows.begin(), kRows.end(), row) != kRows.end();
}

// Once wired, the table holds what the game starts from: each row in its
// slot, the built modules in theirs and a placeholder of its own,
// named for its module, in every other; wiring again changes nothing.
TEST(GameWiringTest, TheModuleTableHoldsTheBuiltModulesInTheirRows) {
    // The second pass wires over a table that is already full. It must find the same built
    // modules, slots and flags, so a module that was replaced by a placeholder or moved to another
    // row on rewiring fails here.
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        WireGameLayers();
        // The set starts empty in each pass, because the second pass meets the same module
        // pointers again and would otherwise count them as duplicates.
        std::set<const cOverlay*> modules;
        for (int32_t row = 0; row < kOverlayDescriptorCount; ++row) {
            SCOPED_TRACE(row);
            const OverlayDescriptor& descriptor = *GetOverlayDescriptor(row);
            // The manager slot follows from the row: CScriptMain in row 0 gets slot 0,
            // CMiniGameDummy in row 105 gets slot 2, and each row between them gets slot 3, as
            // CTaxi in row 3 does. No row is given slot 1.
            const uint16_t slot = row == 0 ? 0 : row == 105 ? 2 : 3;
            EXPECT_EQ(descriptor.reserved, 0u);
            EXPECT_EQ(descriptor.managerSlot, slot);
            // Wiring only fills the table, so no module may have a stop waiting at this point.
            EXPECT_EQ(descriptor.stopPending, 0);
            // An assertion and not an expectation, because the checks below call methods on the
            // module and cannot go on with a null one.
            ASSERT_NE(descriptor.module, nullptr);
            // The name is checked for placeholders too, since each is named for the module whose
            // row it holds. This ties the row order of the table to kModuleNames.
            EXPECT_EQ(descriptor.module->Name(), kModuleNames[static_cast<size_t>(row)]);
            // The strictest check that applies is used: the exact object where its address is
            // known, otherwise just that a listed row does not hold a placeholder. A row in
            // neither list must hold one.
            if (const cOverlay* built = BuiltModuleOfRow(row)) {
                EXPECT_EQ(descriptor.module, built);
            } else if (IsBuiltStoryRow(row)) {
                // The built story missions' modules hold their rows too.
                EXPECT_FALSE(descriptor.module->IsStandIn());
            } else {
                EXPECT_TRUE(descriptor.module->IsStandIn());
            }
            // Inserting reports false when the pointer is already in the set, so one placeholder
            // shared by several rows, or one module registered in two, fails at the second row it
            // appears in.
            EXPECT_TRUE(modules.insert(descriptor.module).second) << "one module per row";
        }
    }
    // The loop runs to the table's own count, so names left over after the last row would never be
    // compared; this catches them.
    EXPECT_EQ(kModuleNames.size(), static_cast<size_t>(kOverlayDescriptorCount));
}

// What the engine and the scripts ask of the screens reaches the one PDA
// once the shell has wired the game, and wiring again changes nothing.
TEST(GameWiringTest, TheScreensQuestionsReachThePda) {
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        WireGameLayers();
        // Fetched again in each pass, after wiring, so the comparisons use the PDA as the wiring
        // left it.
        Gui::cPda& pda = Pda();
        // The PDA implements all five interfaces, and inside one object each base may lie at a
        // different address. The cast moves the pointer to the matching base, so equal addresses
        // mean the seam returns this same object and not another that merely behaves alike.
        EXPECT_EQ(&CurrentScreen(), static_cast<iCurrentScreen*>(&pda));
        EXPECT_EQ(&PdaSettings(), static_cast<iPdaSettings*>(&pda));
        EXPECT_EQ(&NewMailNotices(), static_cast<iNewMailNotices*>(&pda));
        EXPECT_EQ(&ScreenLayer(), static_cast<iScreenLayer*>(&pda));
        EXPECT_EQ(&PdaScriptFields(), static_cast<iPdaScriptFields*>(&pda));
    }

    Gui::cPda& pda = Pda();
    // The PDA is shared by the whole process, so its mode is kept here and put back after the
    // check.
    const int32_t mode = pda.Mode();
    // Written through the interface and read from the object, which shows that the call really
    // arrives there and not only that the addresses agree. The checks are expectations, so a
    // failure still lets the restoring calls below run.
    PdaSettings().SetMode(4);
    EXPECT_EQ(pda.Mode(), 4);
    pda.SetMode(mode);
    PdaScriptFields().SetStayByte(1);
    EXPECT_EQ(pda.StayByte(), 1);
    pda.SetStayByte(0);

    // Registrations last beyond the test, so each of the five interfaces compared above is taken
    // out here; tests that run later in this process then do not reach the PDA through them. The
    // object itself stays, and another WireGameLayers call can register it again. An interface
    // added to the comparisons above needs its own line here.
    cSeam<iCurrentScreen>::Unregister(pda);
    cSeam<iPdaSettings>::Unregister(pda);
    cSeam<iNewMailNotices>::Unregister(pda);
    cSeam<iScreenLayer>::Unregister(pda);
    cSeam<iPdaScriptFields>::Unregister(pda);
}

}  // namespace

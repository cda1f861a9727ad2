#include "platform/ios/GameWiring.h"

#include <gtest/gtest.h>

#include "engine/core/CurrentScreen.h"
#include "engine/core/NewMailNotices.h"
#include "engine/core/PdaSettings.h"
#include "engine/core/ScreenLayer.h"
#include "engine/foundation/Seam.h"
#include "gui/pda/Pda.h"
#include "script/runtime/PdaScriptFields.h"

namespace {

// What the engine and the scripts ask of the screens reaches the one PDA
// once the shell has wired the game, and wiring again changes nothing.
TEST(GameWiringTest, TheScreensQuestionsReachThePda) {
    for (int32_t pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        WireGameLayers();
        Gui::cPda& pda = Pda();
        EXPECT_EQ(&CurrentScreen(), static_cast<iCurrentScreen*>(&pda));
        EXPECT_EQ(&PdaSettings(), static_cast<iPdaSettings*>(&pda));
        EXPECT_EQ(&NewMailNotices(), static_cast<iNewMailNotices*>(&pda));
        EXPECT_EQ(&ScreenLayer(), static_cast<iScreenLayer*>(&pda));
        EXPECT_EQ(&PdaScriptFields(), static_cast<iPdaScriptFields*>(&pda));
    }

    Gui::cPda& pda = Pda();
    const int32_t mode = pda.Mode();
    PdaSettings().SetMode(4);
    EXPECT_EQ(pda.Mode(), 4);
    pda.SetMode(mode);
    PdaScriptFields().SetStayByte(1);
    EXPECT_EQ(pda.StayByte(), 1);
    pda.SetStayByte(0);

    cSeam<iCurrentScreen>::Unregister(pda);
    cSeam<iPdaSettings>::Unregister(pda);
    cSeam<iNewMailNotices>::Unregister(pda);
    cSeam<iScreenLayer>::Unregister(pda);
    cSeam<iPdaScriptFields>::Unregister(pda);
}

}  // namespace

// The PDA's switch between the game side and the menu side frees the
// textures nothing holds any more, also those the game side kept.

#include <gtest/gtest.h>

#include <cstdint>

#include <GLES2/gl2.h>

#include "engine/foundation/EventWord.h"
#include "engine/foundation/Pool.h"
#include "engine/foundation/ResourceManager.h"
#include "engine/foundation/WeakRef.h"
#include "engine/renderer/BgManager.h"
#include "engine/renderer/Texture.h"
#include "gui/pda/Pda.h"
#include "tests/engine/renderer/SpriteSetTestSupport.h"

namespace {

using Gui::cPda;

constexpr uint16_t kTexture = 10;

// Tests load the package's one texture under the game model, with or without a reference held,
// then switch to the menu model and ask whether it is still resident.
class PdaMemoryModelTest : public SpriteSetPackageTest {
protected:
    void SetUp() override {
        SetUpPackage({kTexture}, {kTexture});
        WeakProxyPool().Create("WeakProxy", 1000, sizeof(sWeakProxy));
        CallbackPool().Create("Callbacks", 300, sizeof(sCallbackNode));
        Gfx2d::CreateBgPool();
        Pda().SetCurrentApp(nullptr);
        // Starts from no model, so the first SetMemoryModel of a test is a real change whatever
        // ran before.
        Pda().SetMemoryModel(cPda::kNoModel);
    }
    void TearDown() override {
        Pda().SetMemoryModel(cPda::kGameModel);
        Pda().DeleteHelpManager();
        SpriteSetPackageTest::TearDown();
    }
    // Asks only whether the resource is loaded; a texture without a holder still counts.
    static bool IsResident(uint16_t id) { return ResourceManager().Resource(id) != nullptr; }
};

TEST_F(PdaMemoryModelTest, TheMenuSideFreesTheUnusedTexturesTheGameSideKept) {
    Pda().SetMemoryModel(cPda::kGameModel);
    ASSERT_TRUE(TextureManager().KeepsUnused(kTextureCategoryDefault));
    RequestTexture(kTexture, kTextureCategoryDefault, GL_REPEAT);
    ASSERT_TRUE(IsResident(kTexture));
    ResourceManager().AddRef(kTexture);
    mPackage->Flush();
    // The reference taken above is given back, so the texture has no holder left and stays in
    // memory only through the game side's rule of keeping unused ones.
    ResourceManager().Release(kTexture);
    ASSERT_TRUE(IsResident(kTexture)) << "the game side keeps it while nothing holds it";

    Pda().SetMemoryModel(cPda::kMenuModel);
    EXPECT_FALSE(IsResident(kTexture));
}

TEST_F(PdaMemoryModelTest, AHeldTextureStaysOverTheSwitch) {
    Pda().SetMemoryModel(cPda::kGameModel);
    RequestTexture(kTexture, kTextureCategoryDefault, GL_REPEAT);
    ResourceManager().AddRef(kTexture);
    mPackage->Flush();

    Pda().SetMemoryModel(cPda::kMenuModel);
    EXPECT_TRUE(IsResident(kTexture));
    // Given back only after the check: held over the switch, this reference is what sets the test
    // apart from the one before.
    ResourceManager().Release(kTexture);
}

}  // namespace

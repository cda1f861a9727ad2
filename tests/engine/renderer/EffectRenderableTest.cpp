// Effect renderables: the table's two parts filled in first-free order, a
// full part that leaves a renderable out for good, the three drawing walks,
// and each kind's owner, part and behaviour once the owner has died.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Trace.h"
#include "engine/renderer/EffectRenderable.h"
#include "engine/world/SprayEmitters.h"
#include "engine/world/SimpleMover.h"
#include "tests/engine/core/EntityTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Notes its name in a shared log when drawn.
class cLogRenderable final : public cEffectRenderable {
public:
    // The base constructor receives only the part, so the entry is chosen before the additive flag
    // is set. The flag decides which of the two main-part walks draws the renderable, not where it
    // stands in the table.
    cLogRenderable(Log& log, std::string name, uint8_t part, bool additive = false)
        : cEffectRenderable(part), mLog(log), mName(std::move(name)) {
        SetAdditive(additive);
    }
    void Render() override { mLog.push_back(mName); }
    // The walks still draw a renderable whose position is null, as the log checks below show, so
    // this class needs no owner and no place in the world.
    const sFixedVector* GetPosition() const override { return nullptr; }

private:
    // Held by reference, so the log must outlive the renderable. The tests meet this by keeping
    // the log in the fixture and the renderables in the test body, which ends first.
    Log& mLog;
    std::string mName;
};

// A mover draws its effects through its own renderable too.
class cEffectMover final : public cSimpleMover {
public:
    cEffectMover() : cSimpleMover(0, 0) {}
    void Render(const cBaseCam&) override {}
    // Counts instead of drawing, which lets a test tell how many renderables reached this owner
    // during a walk.
    void RenderEffects() override { ++effectDraws; }
    int32_t effectDraws = 0;
};

// An entity of the kind that draws through its own DrawEffect (contrails,
// severed limbs).
class cDrawingEntity final : public cEntity {
public:
    cDrawingEntity() : cEntity(2, 0) {}
    void Render(const cBaseCam&) override {}
    // Reached through the owner type given to tDrawEffectRenderable, not through RenderEffects as
    // for a mover.
    void DrawEffect() { ++effectDraws; }
    int32_t effectDraws = 0;
};

// The base class already carries a renderable, so a test needs only the emitter itself. Counting
// DrawBlims calls shows whether a table walk got from that renderable back to the emitter.
class cCountingEmitter final : public cParticleEmitterBase {
public:
    explicit cCountingEmitter(const sFixedVector& position) : cParticleEmitterBase(position, 0, 0) {}
    void DrawBlims() override { ++particleDraws; }
    int32_t particleDraws = 0;
};

// The tests compare absolute entry numbers in one table shared by the whole process, so each has
// to start with an empty table and leave it empty again.
class EffectRenderableTest : public cEntityWorldTest {
protected:
    void SetUp() override {
        // The table holds empty references from its first use on; made
        // before the fixture counts the null proxy's references.
        EffectRenderableTable();
        cEntityWorldTest::SetUp();
        for (int32_t i = 0; i < cEffectRenderableTable::kCount; ++i) {
            // A leftover entry would shift the numbers the tests expect. Being fatal inside SetUp,
            // the assertion also keeps the test body from running on such a table.
            ASSERT_EQ(Table().Entry(i), nullptr) << "entry " << i << " left by an earlier test";
        }
    }

    static cEffectRenderableTable& Table() { return EffectRenderableTable(); }

    // Runs the walks in their drawing order. A main-part renderable belongs to exactly one of the
    // first two walks and a late one to the third, so one call draws a registered renderable once.
    static void DrawAll() {
        Table().RenderAdditive();
        Table().RenderAlpha();
        Table().RenderLate();
    }

    Log mLog;
};

TEST_F(EffectRenderableTest, PartsFillFirstFreeEntryAndDestructionEmptiesIt) {
    auto a = std::make_unique<cLogRenderable>(mLog, "a", cEffectRenderable::kMainPart);
    auto b = std::make_unique<cLogRenderable>(mLog, "b", cEffectRenderable::kMainPart);
    auto late = std::make_unique<cLogRenderable>(mLog, "late", cEffectRenderable::kLatePart);
    EXPECT_EQ(Table().Entry(0), a.get());
    EXPECT_EQ(Table().Entry(1), b.get());
    // The late part starts right behind the 256 main entries, so its first renderable gets 256
    // even though only two main entries are in use.
    EXPECT_EQ(Table().Entry(256), late.get());
    EXPECT_TRUE(late->IsRegistered());
    EXPECT_FALSE(a->IsAdditive());

    a.reset();
    // Only the entry is cleared; b stays at 1 and is not moved down. Entry numbers are therefore
    // stable for as long as a renderable lives, and gaps are possible.
    EXPECT_EQ(Table().Entry(0), nullptr);
    // The freed entry is reused, so the newer one draws first.
    auto c = std::make_unique<cLogRenderable>(mLog, "c", cEffectRenderable::kMainPart);
    EXPECT_EQ(Table().Entry(0), c.get());
    DrawAll();
    EXPECT_EQ(mLog, (Log{"c", "b", "late"}));

    // An index just outside either end gives null, the same answer as an empty entry, instead of
    // reading past the table.
    EXPECT_EQ(Table().Entry(-1), nullptr);
    EXPECT_EQ(Table().Entry(cEffectRenderableTable::kCount), nullptr);
}

TEST_F(EffectRenderableTest, FullPartLeavesANewRenderableOutForGood) {
    // The first index and the capacity locate a part: the main part covers 0 to 255, and the late
    // part 256 to 256 + 64 - 1 = 319.
    struct sCase {
        uint8_t part;
        int32_t capacity;
        int32_t first;
    };
    for (const sCase& c : {sCase{cEffectRenderable::kMainPart, 256, 0}, sCase{cEffectRenderable::kLatePart, 64, 256}}) {
        SCOPED_TRACE(testing::Message() << "part " << int(c.part));
        // Declared inside the loop so that the whole part is emptied before the next case, and
        // before the main part is filled again further down.
        std::vector<std::unique_ptr<cLogRenderable>> held;
        for (int32_t i = 0; i < c.capacity; ++i) {
            held.push_back(std::make_unique<cLogRenderable>(mLog, "held", c.part));
        }
        // Declared outside the capture's block, because the renderable has to live on after the
        // trace capture has ended.
        std::unique_ptr<cLogRenderable> extra;
        {
            const cTraceCapture trace;
            extra = std::make_unique<cLogRenderable>(mLog, "extra", c.part);
            EXPECT_TRUE(trace.Contains("table full")) << trace.Lines();
        }
        EXPECT_FALSE(extra->IsRegistered());
        // The last one held sits in the part's last entry, 255 or 319, which shows that the part
        // was really full and that the extra one displaced nothing.
        EXPECT_EQ(Table().Entry(c.first + c.capacity - 1), held.back().get());

        // Freeing a place does not bring the left-out one in.
        held[5].reset();
        EXPECT_FALSE(extra->IsRegistered());
        // The second case would otherwise still count the 255 draws logged by the first.
        mLog.clear();
        DrawAll();
        // One of the held renderables is gone and the extra one was never entered, so 255 draws
        // remain for the main part and 63 for the late part.
        EXPECT_EQ(mLog.size(), static_cast<size_t>(c.capacity - 1));
        EXPECT_EQ(std::count(mLog.begin(), mLog.end(), "extra"), 0);

        // A renderable made later takes the freed place.
        auto later = std::make_unique<cLogRenderable>(mLog, "later", c.part);
        // First-free order gives the only gap, 0 + 5 = 5 or 256 + 5 = 261. Registration is tried
        // once, at construction, so the extra one still stays out.
        EXPECT_EQ(Table().Entry(c.first + 5), later.get());
        EXPECT_FALSE(extra->IsRegistered());
    }
    // The other part is untouched by a full one.
    std::vector<std::unique_ptr<cLogRenderable>> mainPart;
    for (int32_t i = 0; i < 256; ++i) {
        mainPart.push_back(std::make_unique<cLogRenderable>(mLog, "m", cEffectRenderable::kMainPart));
    }
    const cLogRenderable late(mLog, "late", cEffectRenderable::kLatePart);
    EXPECT_EQ(Table().Entry(256), &late);
}

// The kinds are created interleaved on purpose. The main part holds alpha1, add1, alpha2 and add2
// in entries 0 to 3, so the additive walk has to pick 1 and 3 and the alpha walk 0 and 2.
TEST_F(EffectRenderableTest, WalksDrawAdditiveThenAlphaThenLateEachInEntryOrder) {
    const cLogRenderable alpha1(mLog, "alpha1", cEffectRenderable::kMainPart);
    const cLogRenderable late1(mLog, "late1", cEffectRenderable::kLatePart);
    const cLogRenderable add1(mLog, "add1", cEffectRenderable::kMainPart, true);
    const cLogRenderable alpha2(mLog, "alpha2", cEffectRenderable::kMainPart);
    const cLogRenderable late2(mLog, "late2", cEffectRenderable::kLatePart);
    const cLogRenderable add2(mLog, "add2", cEffectRenderable::kMainPart, true);

    Table().RenderAdditive();
    EXPECT_EQ(mLog, (Log{"add1", "add2"}));
    mLog.clear();
    Table().RenderAlpha();
    EXPECT_EQ(mLog, (Log{"alpha1", "alpha2"}));
    mLog.clear();
    Table().RenderLate();
    EXPECT_EQ(mLog, (Log{"late1", "late2"}));
}

TEST_F(EffectRenderableTest, MoverKindsDrawTheirOwnersEffectUntilTheOwnerDies) {
    struct sKind {
        const char* name;
        // A factory instead of a finished object, so that a renderable enters the table only
        // during its own case and the check for an empty table at the end of the case can hold.
        std::function<std::unique_ptr<cMoverEffectRenderable>()> make;
        uint8_t part;
    };
    const std::vector<sKind> kinds = {
        {"prop", [] { return std::make_unique<cPropEffectRenderable>(); }, cEffectRenderable::kMainPart},
        {"mover", [] { return std::make_unique<cSimpleMoverEffectRenderable>(); }, cEffectRenderable::kMainPart},
    };
    for (const sKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<cMoverEffectRenderable> renderable = kind.make();
        EXPECT_EQ(renderable->TablePart(), kind.part);
        EXPECT_FALSE(renderable->IsAdditive());
        EXPECT_TRUE(renderable->IsRegistered());
        EXPECT_EQ(renderable->GetPosition(), nullptr);

        auto owner = std::make_unique<cEffectMover>();
        owner->SetPosition({Units(3), Units(-4), Units(5)});
        renderable->SetOwner(owner.get());
        renderable->Render();
        EXPECT_EQ(owner->effectDraws, 1);
        // Compares addresses, not values: the renderable hands out the owner's own position, so it
        // follows the owner without being updated.
        EXPECT_EQ(renderable->GetPosition(), &owner->GetPosition());
        EXPECT_EQ(renderable->GetPosition()->y, Units(-4));

        // The table walk reaches it too, and the owner's own renderable.
        DrawAll();
        // One draw from the direct Render call and two from the walk, one through this renderable
        // and one through the mover's own.
        EXPECT_EQ(owner->effectDraws, 3);

        owner.reset();
        // The renderable does not own its owner. Its reference turns null when the owner dies, and
        // the position has to turn null with it, since the address handed out before is no longer
        // valid.
        EXPECT_EQ(renderable->GetOwner(), nullptr);
        EXPECT_EQ(renderable->GetPosition(), nullptr);
        // Nothing is left to count here; the point is that drawing with a dead owner returns
        // without touching it.
        renderable->Render();
        DrawAll();
        // Still in the table until its own destruction.
        EXPECT_TRUE(renderable->IsRegistered());
        renderable.reset();
        for (int32_t i = 0; i < cEffectRenderableTable::kCount; ++i) ASSERT_EQ(Table().Entry(i), nullptr);
    }
}

TEST_F(EffectRenderableTest, DrawEffectKindsDrawTheirOwnerUntilItDies) {
    tDrawEffectRenderable<cDrawingEntity> renderable;
    EXPECT_EQ(renderable.TablePart(), cEffectRenderable::kMainPart);
    EXPECT_TRUE(renderable.IsRegistered());
    auto owner = std::make_unique<cDrawingEntity>();
    owner->SetPosition({Units(1), Units(2), Units(3)});
    renderable.SetOwner(owner.get());
    DrawAll();
    // Once, not twice as for a mover in a walk, because this entity brings no renderable of its
    // own into the table.
    EXPECT_EQ(owner->effectDraws, 1);
    EXPECT_EQ(renderable.GetPosition(), &owner->GetPosition());
    owner.reset();
    EXPECT_EQ(renderable.GetPosition(), nullptr);
    DrawAll();
}

TEST_F(EffectRenderableTest, DestroyingTheRenderableDropsItsOwnerReference) {
    cEffectMover owner;
    // Taken after the owner is built, so references that already exist, such as those from its own
    // renderable, are part of the baseline and only the new one shows as + 1.
    const uint32_t before = owner.WeakProxy()->refCount;
    {
        cSimpleMoverEffectRenderable renderable;
        renderable.SetOwner(&owner);
        EXPECT_EQ(owner.WeakProxy()->refCount, before + 1);
    }
    EXPECT_EQ(owner.WeakProxy()->refCount, before);
    // Setting and dropping an owner must not draw by itself.
    EXPECT_EQ(owner.effectDraws, 0);
}

TEST_F(EffectRenderableTest, ParticleKindDrawsTheEmittersParticles) {
    // Every emitter carries its own, registered while the emitter lives.
    auto* emitter = new cCountingEmitter({Units(1), Units(2), Units(3)});
    ASSERT_NE(emitter, nullptr);
    const cParticleEffectRenderable& renderable = emitter->Renderable();
    EXPECT_EQ(renderable.TablePart(), cEffectRenderable::kMainPart);
    EXPECT_TRUE(renderable.IsRegistered());

    Table().RenderAdditive();
    Table().RenderAlpha();
    // Running both main-part walks makes the count independent of the additive flag: whichever
    // walk the renderable belongs to, the sum has to be one.
    EXPECT_EQ(emitter->particleDraws, 1);
    EXPECT_EQ(renderable.GetPosition(), &emitter->GetPosition());

    // It leaves the table with its emitter.
    delete emitter;
    for (int32_t i = 0; i < cEffectRenderableTable::kCount; ++i) EXPECT_EQ(Table().Entry(i), nullptr);
    // With the emitter deleted, a stale entry would make these walks call into freed memory.
    Table().RenderAdditive();
    Table().RenderAlpha();
}

TEST_F(EffectRenderableTest, VehicleKindWithoutItsInstanceDrawsNothing) {
    // A null instance is allowed. The renderable still takes an entry, and both the direct call
    // and the walk have to cope with having nothing to draw.
    cVehicleModelEffectRenderable renderable(nullptr);
    EXPECT_EQ(renderable.TablePart(), cEffectRenderable::kMainPart);
    EXPECT_TRUE(renderable.IsRegistered());
    EXPECT_EQ(renderable.GetPosition(), nullptr);
    renderable.Render();
    DrawAll();
}

}  // namespace

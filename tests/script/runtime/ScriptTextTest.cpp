// Script texts, their lists and the message log: showing and timing in a
// list, the weak references, the log's tree with its groups, duplicates and
// removals (the head and its parents among them) and its pruning on a short
// heap.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "engine/foundation/MemoryManager.h"
#include "engine/renderer/Fonts.h"
#include "engine/renderer/TextTable.h"
#include "script/runtime/ScriptText.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

using hud_text_test::Text;
using hud_text_test::Units;

// Gives texts and log nodes a small heap of their own, so that a test can run it short without
// touching the rest of the program. Texts added to the list or the log belong to them; a text that
// is in neither must be deleted by the test. The counts compared in TearDown catch any that were
// forgotten.
class ScriptTextTest : public HudTextTest {
protected:
    static constexpr size_t kHeapSize = 32768;

    void SetUp() override {
        HudTextTest::SetUp();
        mHeap.MakeHeap(std::span<std::byte>(mHeapMemory.data(), mHeapMemory.size()));
        SetScriptTextHeap(&mHeap);
        LoadTexts({{286, u"objectives"}, {300, u"go to the docks"}, {301, u"lose the cops"}});
        // The live counts cover the whole program, so they are remembered here and compared later
        // rather than expected to be zero.
        mLive = cScriptText::LiveCount();
        mNodes = MessageLog::NodeCount();
    }
    void TearDown() override {
        // The list and the log must be emptied while the heap is still in place, since their texts
        // and nodes go back to it. The heap is detached last.
        mList.Clear();
        mLog.Clear();
        EXPECT_EQ(cScriptText::LiveCount(), mLive) << "every text given back";
        EXPECT_EQ(MessageLog::NodeCount(), mNodes) << "every node given back";
        RestoreScriptTextHeap();
        UnloadMissionText();
        HudTextTest::TearDown();
        mHeap.Detach();
    }

    // The text only borrows its string, so the units are kept in mStrings for the life of the
    // fixture. When mStrings grows, the inner vectors are moved and their buffers stay where they
    // are, so earlier pointers remain valid.
    cScriptText* NewText(const std::u16string& string, int32_t duration = 0) {
        mStrings.push_back(Units(string));
        cScriptText* text = cScriptText::Create();
        EXPECT_NE(text, nullptr);
        text->SetText(false, mStrings.back().data(), 10, 20, duration, 0, true, false);
        return text;
    }
    // Owned copies, so that the log's texts outlive the test's strings.
    cScriptText* LogText(const std::u16string& string) {
        const std::vector<uint16_t> units = Units(string);
        cScriptText* text = cScriptText::Create();
        EXPECT_NE(text, nullptr);
        text->SetText(true, units.data(), 0, 0, 0, 0, false, false);
        return text;
    }
    static std::u16string NodeText(const MessageLog::sNode* node) {
        return node != nullptr && node->Text() != nullptr ? Text(node->Text()->GetString()) : u"<none>";
    }
    // Every node in pre-order, with its depth in the tree as dots.
    std::vector<std::u16string> Tree() const {
        std::vector<std::u16string> out;
        for (const MessageLog::sNode* node = mLog.Root(); node != nullptr; node = MessageLog::Next(node, true)) {
            std::u16string line;
            // One dot is added per ancestor: a top-level node has none, and a child of a child
            // reads "..b1".
            for (const MessageLog::sNode* up = node->parent; up != nullptr; up = up->parent) line += u".";
            out.push_back(line + NodeText(node));
        }
        return out;
    }
    // Takes the heap's largest free block down to the log's pruning level,
    // leaving room for a node and its text.
    void ShortenHeap() {
        // Small blocks are taken until the largest free one is no bigger than the threshold plus
        // the allowance. They are not kept track of, so a test that needs room again has to make
        // the heap anew.
        while (mHeap.LargestFreeBlock() > MessageLog::kPruneThreshold + MessageLog::kPruneAllowance) {
            ASSERT_NE(mHeap.Allocate(cMemoryManager::kMinUsable), nullptr);
        }
    }

    // Declared ahead of the heap, the list and the log, so this memory is destroyed after all of
    // them.
    alignas(32) std::array<std::byte, kHeapSize> mHeapMemory{};
    cMemoryManager mHeap;
    TextList mList;
    MessageLog mLog;
    std::vector<std::vector<uint16_t>> mStrings;
    uint32_t mLive = 0;
    uint32_t mNodes = 0;
};

// Goes through the sources a text can have: a borrowed string, an owned copy, an id and nothing at
// all. None of these texts enters a list or the log, so the test deletes them itself.
TEST_F(ScriptTextTest, ATextIsMeasuredCopiedWhenOwnedAndShownOnlyWithAString) {
    cScriptText* text = NewText(u"abcd", 30);
    EXPECT_EQ(text->Kind(), cScriptText::kBorrowedString);
    EXPECT_GT(text->Height(), 0);
    EXPECT_GT(text->Width(), 0);
    EXPECT_EQ(text->FramesLeft(), 30);
    EXPECT_FALSE(text->IsShown());
    text->Show();
    ASSERT_TRUE(text->IsShown());
    EXPECT_EQ(text->Sprite()->x, 10);
    text->SetPosition(40, 50);
    EXPECT_EQ(text->Sprite()->x, 40);
    EXPECT_EQ(text->Sprite()->y, 50);

    // An owned copy survives its source.
    std::vector<uint16_t> source = Units(u"mine");
    cScriptText* owned = cScriptText::Create();
    owned->SetText(true, source.data(), 0, 0, 0, 0, false, false);
    // Overwriting the source with x would show up in the text if it had kept the pointer instead
    // of a copy.
    source.assign(source.size(), 'x');
    EXPECT_EQ(owned->Kind(), cScriptText::kOwnedString);
    EXPECT_EQ(Text(owned->GetString()), u"mine");

    // Texts by id serve the log: they have a string but never a sprite; a
    // table not loaded gives none.
    cScriptText* byId = cScriptText::Create();
    byId->SetTextId(cScriptText::kMainId, 300, 2);
    EXPECT_EQ(Text(byId->GetString()), u"go to the docks");
    byId->Show();
    EXPECT_FALSE(byId->IsShown());
    // The same text is set again with other kinds, and its old string must not linger. With
    // kNoText even id 300, which the main table has, gives nothing.
    byId->SetTextId(cScriptText::kMissionId, 0, 2);
    EXPECT_EQ(byId->GetString(), nullptr);
    byId->SetTextId(cScriptText::kNoText, 300, 2);
    EXPECT_EQ(byId->GetString(), nullptr);

    cScriptText* empty = cScriptText::Create();
    empty->SetText(false, nullptr, 0, 0, 0, 0, false, false);
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_EQ(empty->Height(), 0);
    empty->Show();
    EXPECT_FALSE(empty->IsShown());
    delete text;
    delete owned;
    delete byId;
    delete empty;
}

TEST_F(ScriptTextTest, TheSpriteBreaksItsLinesAndScalesItsGlyphsAsTheMeasureDid) {
    // Within half its width on one line the text wraps onto three.
    const std::vector<uint16_t> words = Units(u"aaaa bbbb cccc dddd eeee");
    cScriptText* oneLine = cScriptText::Create();
    oneLine->SetText(true, words.data(), 0, 0, 0, 0, false, false);
    EXPECT_EQ(oneLine->Height(), GetFontLineHeight(0));
    // With glyphs of even width, half of these 24 characters has room for two words but not three,
    // so five words fall into lines of two, two and one.
    const auto half = static_cast<uint16_t>(oneLine->Width() / 2);
    delete oneLine;
    cScriptText* narrow = cScriptText::Create();
    // The wrap width is set ahead of the string, so that it is in force when SetText measures.
    narrow->SetWrapWidth(half);
    narrow->SetText(true, words.data(), 0, 0, 0, 0, false, false);
    EXPECT_LE(narrow->Width(), half);
    EXPECT_GE(narrow->Height(), 3 * GetFontLineHeight(0)) << "every line counts";
    narrow->Show();
    ASSERT_TRUE(narrow->IsShown());
    EXPECT_EQ(narrow->Sprite()->height, narrow->Height()) << "laid out within the width it was measured in";

    // A large text keeps its scale: shown later, at another scale in force,
    // it is laid out as it was measured.
    cScriptText* large = cScriptText::Create();
    large->SetText(true, words.data(), 0, 0, 0, 0, false, true);
    EXPECT_TRUE(large->IsLargeScale());
    cScriptText* plain = cScriptText::Create();
    plain->SetText(true, words.data(), 0, 0, 0, 0, false, false);
    EXPECT_GT(large->Height(), plain->Height());
    large->Show();
    ASSERT_TRUE(large->IsShown());
    EXPECT_EQ(large->Sprite()->height, large->Height());
    // SetTextScale hands back the scale that was in force, so this reads 1 only if showing the
    // large text did not leave its own scale behind.
    EXPECT_FLOAT_EQ(SetTextScale(1.0f), 1.0f) << "the scale in force is put back";
    delete narrow;
    delete large;
    delete plain;
}

// The urgent text goes in front, making the order urgent, first, queued. Three updates use up its
// 3 frames, it is deleted, and the text behind it gets a sprite again.
TEST_F(ScriptTextTest, ShowNowTakesTheSpriteAndTheOldTextShowsAgainWhenTheNewOneRunsOut) {
    cScriptText* first = NewText(u"first", 0);
    mList.Add(first, false);
    EXPECT_TRUE(first->IsShown()) << "the first text of an empty list shows";
    cScriptText* queued = NewText(u"queued", 5);
    mList.Add(queued, false);
    EXPECT_FALSE(queued->IsShown());
    cScriptText* urgent = NewText(u"urgent", 3);
    mList.Add(urgent, true);
    EXPECT_EQ(mList.First(), urgent);
    EXPECT_TRUE(urgent->IsShown());
    EXPECT_FALSE(first->IsShown()) << "it keeps its place without its sprite";
    EXPECT_EQ(mList.Count(), 3u);

    for (int32_t frame = 0; frame < 3; ++frame) mList.Update(false);
    EXPECT_EQ(mList.Count(), 2u);
    EXPECT_EQ(mList.First(), first);
    EXPECT_TRUE(first->IsShown());
    // Only the front text counts down: the queued one has 5 frames, yet it is still there after
    // these 50 updates.
    for (int32_t frame = 0; frame < 50; ++frame) mList.Update(false);
    EXPECT_EQ(mList.First(), first) << "duration 0 stays until removed";
    // Removing a text also deletes it, so the pointer must not be used afterwards.
    mList.Remove(first);
    EXPECT_EQ(mList.First(), queued);
    EXPECT_TRUE(queued->IsShown()) << "the next one takes over";
}

// The first running update takes the count from 1 to 0 and removes the text. Its successor is
// shown in that same update but keeps its full 2 frames, so two more updates empty the list.
TEST_F(ScriptTextTest, ADurationOfOneIsShownForExactlyOneUpdateAndPausesHoldTheCount) {
    cScriptText* text = NewText(u"blink", 1);
    cScriptText* next = NewText(u"next", 2);
    mList.Add(text, false);
    mList.Add(next, false);
    mList.Update(true);
    EXPECT_EQ(mList.First(), text) << "paused: no counting";
    mList.Update(false);
    EXPECT_EQ(mList.First(), next);
    EXPECT_TRUE(next->IsShown());
    EXPECT_EQ(next->FramesLeft(), 2) << "the next text starts its time with the next update";
    mList.Update(false);
    mList.Update(false);
    EXPECT_TRUE(mList.IsEmpty());
}

// Ids from 1327 up count into the mission table, so 1328 is entry 1 and 2326 would be entry 999,
// which has no text. The list compares words, not ids: both texts were made from plain strings and
// are still found by id.
TEST_F(ScriptTextTest, FindingAndRemovingByIdTakeTheMainOrTheMissionTableByTheIdRule) {
    WriteWholeFile(mArchive->Folders().Bundle() / "E_TT_01.wqt",
                   hud_text_test::WqtFile({{0, u"lose the cops"}, {1, u"mission only"}}));
    ASSERT_TRUE(LoadMissionText("TT_01"));
    cScriptText* main = NewText(u"lose the cops");
    cScriptText* mission = NewText(u"mission only");
    mList.Add(main, false);
    mList.Add(mission, false);
    // Asked for as 1328, the id leads to "mission only", and the listed text with the same words
    // matches.
    EXPECT_TRUE(mList.ContainsId(1328));
    EXPECT_FALSE(mList.ContainsId(1326 + 1000)) << "an id without text is never listed";
    mList.RemoveById(1328);
    EXPECT_FALSE(mList.Contains(mission)) << "1328 is the mission table's entry 1";
    EXPECT_FALSE(mList.ContainsId(1328));
    EXPECT_TRUE(mList.ContainsId(301)) << "the main table's words of 1327";
    mList.RemoveById(1326 + 1000);
    EXPECT_EQ(mList.Count(), 1u) << "an id without text removes nothing";
    mList.RemoveById(1327);
    EXPECT_TRUE(mList.IsEmpty()) << "1327 is the mission table's entry 0, the same words as main 301";
}

// A reference follows a text without keeping it alive: the list deletes it, and the reference and
// its copy both notice. Replace is the exception, as it deletes the text it pointed to before
// taking the new one.
TEST_F(ScriptTextTest, AReferenceGoesEmptyWithItsTextAndReplaceDeletesTheOldOne) {
    cScriptText* text = NewText(u"ten");
    mList.Add(text, false);
    ScriptTextRef ref(text);
    ScriptTextRef copy;
    // Assign makes a second reference to the same text; the text itself is not copied, so moving
    // it through the copy moves the original.
    copy.Assign(ref);
    EXPECT_TRUE(copy.IsAlive());
    copy.SetPosition(100, 200);
    EXPECT_EQ(text->X(), 100);
    mList.Clear();
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_FALSE(copy.IsAlive());
    copy.SetPosition(1, 1);  // a dead target is left alone

    cScriptText* older = NewText(u"nine");
    cScriptText* newer = NewText(u"eight");
    ScriptTextRef replaced(older);
    const uint32_t live = cScriptText::LiveCount();
    replaced.Replace(newer);
    EXPECT_EQ(cScriptText::LiveCount(), live - 1);
    EXPECT_EQ(replaced.Get(), newer);
    // Replacing with null deletes the newer text too, which is in no list and would otherwise be
    // missed by the count in TearDown.
    replaced.Replace(nullptr);
    EXPECT_FALSE(replaced.IsAlive());
    replaced.Reset();
}

// After OpenGroup the next entry becomes a child of the latest one, and CloseGroup goes back up a
// level. The depth here runs 1, 2, then 1 and 0 for the first two closings, and stays at 0 for the
// two surplus ones.
TEST_F(ScriptTextTest, GroupsNestEntriesAndClosingTooManyStopsAtTheTopLevel) {
    mLog.Add(LogText(u"title"), false, 0);
    mLog.OpenGroup();
    mLog.Add(LogText(u"a"), false, 1);
    mLog.Add(LogText(u"b"), false, 1);
    mLog.OpenGroup();
    mLog.Add(LogText(u"b1"), false, 1);
    mLog.CloseGroup();
    mLog.CloseGroup();
    mLog.CloseGroup();
    mLog.CloseGroup();
    EXPECT_EQ(mLog.Depth(), 0) << "the depth does not go below 0";
    mLog.Add(LogText(u"next heading"), false, 0);
    EXPECT_EQ(Tree(), (std::vector<std::u16string>{u"title", u".a", u".b", u"..b1", u"next heading"}));
    EXPECT_EQ(mLog.Head()->parent, nullptr);
    EXPECT_EQ(mLog.Count(), 5u);
    EXPECT_EQ(mLog.Root()->kind, 0);

    // The brief's walk skips children of nodes not expanded.
    EXPECT_EQ(NodeText(MessageLog::Next(mLog.Root(), false)), u"next heading");
    // Once the root is expanded, the same walk goes down to its first child instead of on to its
    // sibling.
    mLog.Root()->expanded = 1;
    EXPECT_EQ(NodeText(MessageLog::Next(mLog.Root(), false)), u"a");

    // No text adds nothing, and does not prune even on a short heap.
    ShortenHeap();
    mLog.Add(nullptr, true, 0);
    EXPECT_EQ(mLog.Count(), 5u);
}

// The earlier "go" is removed and the new one stays at the end as the head, so the order becomes
// wait, go.
TEST_F(ScriptTextTest, TwoIdenticalMessagesUnderOneHeadingLeaveTheNewerOne) {
    mLog.Add(LogText(u"heading"), false, 0);
    mLog.OpenGroup();
    mLog.Add(LogText(u"go"), true, 1);
    mLog.Add(LogText(u"wait"), true, 1);
    mLog.Add(LogText(u"go"), true, 1);
    EXPECT_EQ(Tree(), (std::vector<std::u16string>{u"heading", u".wait", u".go"}));
    EXPECT_EQ(NodeText(mLog.Head()), u"go");
    // The units come from a fresh buffer, so the comparison is by content and not by pointer.
    EXPECT_TRUE(mLog.IsHeadText(Units(u"go").data()));
    EXPECT_FALSE(mLog.IsHeadText(Units(u"wait").data()));
}

// The head is the node the next entry is attached to. If it were left pointing at a removed node,
// the next Add would link into freed memory, so each removal here is followed by a look at the
// head and mostly by another Add.
TEST_F(ScriptTextTest, RemovingTheHeadOrItsParentMovesTheHeadSoTheNextAddIsSound) {
    // The head itself, by its text: the head goes back to its previous
    // sibling.
    mLog.Add(LogText(u"title"), false, 0);
    mLog.OpenGroup();
    mLog.Add(LogText(u"a"), false, 1);
    mLog.Add(LogText(u"b"), false, 1);
    mLog.RemoveByText(Units(u"b").data());
    EXPECT_EQ(NodeText(mLog.Head()), u"a");
    mLog.Add(LogText(u"c"), false, 1);
    EXPECT_EQ(Tree(), (std::vector<std::u16string>{u"title", u".a", u".c"}));

    // The head's parent: the head climbs out of the subtree that goes.
    mLog.OpenGroup();
    mLog.Add(LogText(u"c1"), false, 1);
    // Removing "c" takes its child "c1", the head, along with it. The head moves to "a", and "d"
    // then lands beside "a" although the group opened under "c" was never closed.
    mLog.Remove(mLog.Head()->parent);
    EXPECT_EQ(NodeText(mLog.Head()), u"a");
    mLog.Add(LogText(u"d"), false, 1);
    EXPECT_EQ(Tree(), (std::vector<std::u16string>{u"title", u".a", u".d"}));

    // A first child without previous siblings hands the head to its parent.
    mLog.Remove(mLog.Root()->firstChild);
    mLog.Remove(mLog.Root()->firstChild);
    EXPECT_EQ(mLog.Head(), mLog.Root());
    mLog.Add(LogText(u"after"), false, 0);
    EXPECT_EQ(Tree(), (std::vector<std::u16string>{u"title", u"after"}));

    // The root with the head in it: the next top-level node is the root.
    mLog.Remove(mLog.Root());
    EXPECT_EQ(NodeText(mLog.Root()), u"after");
    mLog.Remove(mLog.Root());
    EXPECT_EQ(mLog.Root(), nullptr);
    EXPECT_EQ(mLog.Head(), nullptr);
    // The kind passed is 3, but the first node of an empty log gets kind 0.
    mLog.Add(LogText(u"fresh"), false, 3);
    EXPECT_EQ(Tree(), (std::vector<std::u16string>{u"fresh"}));
    EXPECT_EQ(mLog.Root()->kind, 0) << "the first root's kind";
}

// An Add on a short heap first drops one old entry, found by going down through first children to
// a node that has none.
TEST_F(ScriptTextTest, PruningOnAShortHeapForgetsTheOldestEntryEvenWhenItIsTheHead) {
    // The head is the root's first child: the prune takes it.
    mLog.Add(LogText(u"title"), false, 0);
    mLog.OpenGroup();
    mLog.Add(LogText(u"only child"), false, 1);
    ShortenHeap();
    // The only child is dropped and the head climbs to the title, so the new entry is placed after
    // the title at the top level and not under it.
    mLog.Add(LogText(u"newest"), false, 1);
    EXPECT_EQ(Tree(), (std::vector<std::u16string>{u"title", u"newest"}))
        << "the head went to its parent before the node went";

    // A grandchild goes before its parent; one entry per new entry.
    mLog.Clear();
    // Making the heap anew throws away the blocks that ShortenHeap took. The log has to be cleared
    // first, because its nodes and texts live in the same memory.
    mHeap.MakeHeap(std::span<std::byte>(mHeapMemory.data(), mHeapMemory.size()));
    mLog.Add(LogText(u"title"), false, 0);
    mLog.OpenGroup();
    mLog.Add(LogText(u"chapter"), false, 1);
    mLog.OpenGroup();
    mLog.Add(LogText(u"line 1"), false, 1);
    mLog.Add(LogText(u"line 2"), false, 1);
    ShortenHeap();
    mLog.Add(LogText(u"line 3"), false, 1);
    EXPECT_EQ(Tree(), (std::vector<std::u16string>{u"title", u".chapter", u"..line 2", u"..line 3"}));
}

// Out of memory shows as a null text from Create, or as an entry that never appears in the log.
TEST_F(ScriptTextTest, WithoutRoomATextIsNotMadeAndANodeThatCannotBeMadeTakesItsTextAlong) {
    SetScriptTextHeap(nullptr);
    // The check is made only where the program has no default heap, since Create might otherwise
    // find room there.
    if (cMemoryManager::DefaultHeap() == nullptr) {
        EXPECT_EQ(cScriptText::Create(), nullptr);
    }
    SetScriptTextHeap(&mHeap);
    std::vector<void*> blocks;
    while (void* block = mHeap.Allocate(cMemoryManager::kMinUsable)) blocks.push_back(block);
    // The heap has been filled with the smallest blocks, all remembered so that they can be given
    // back at the end.
    EXPECT_EQ(cScriptText::Create(), nullptr);
    mHeap.Free(blocks.back());
    blocks.pop_back();
    // One block left: the text fits when small enough, its node does not.
    cScriptText* text = cScriptText::Create();
    // Whether a text fits into the one freed block depends on its size, so both outcomes are
    // accepted.
    if (text != nullptr) {
        const uint32_t live = cScriptText::LiveCount();
        // Add owns the text from the call on, even when it fails: the text is deleted, the live
        // count drops by one, and the caller must not touch it again.
        mLog.Add(text, false, 0);
        EXPECT_EQ(mLog.Root(), nullptr);
        EXPECT_EQ(cScriptText::LiveCount(), live - 1);
    }
    for (void* block : blocks) mHeap.Free(block);
}

// Runs without the fixture, so the default heap is expected to be in use at the start. It may be
// null, and the comparisons hold then too. The lent heap is local to the test and must be taken
// back before its memory goes.
TEST(ScriptTextHeapTest, TheStatisticsScreenLendsItsHeapToScriptTexts) {
    std::vector<std::byte> memory(4096);
    cMemoryManager heap(memory);
    cMemoryManager* const defaultHeap = cMemoryManager::DefaultHeap();
    EXPECT_EQ(ScriptTextHeap(), defaultHeap);
    SetScriptTextHeap(&heap);
    EXPECT_EQ(ScriptTextHeap(), &heap);
    RestoreScriptTextHeap();
    EXPECT_EQ(ScriptTextHeap(), defaultHeap);
}

}  // namespace

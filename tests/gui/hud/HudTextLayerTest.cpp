// The HUD text layer over its seven lists and the brief: big and centred
// messages and their layout, subtitles while the controls are taken, the
// mission title's fade, free texts held by weak reference, the medal help,
// helps given twice, the brief's headings, a headless screen, and the help
// box's callbacks as the probe sees them.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/SoundEffects.h"
#include "engine/core/ProgressRecord.h"
#include "engine/foundation/MemoryManager.h"
#include "engine/peds/Player.h"
#include "gui/hud/HudTexts.h"
#include "platform/base/EnginePlatform.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"
#include "script/runtime/ScriptPlayer.h"
#include "script/runtime/ScriptPlayerHandles.h"
#include "script/runtime/ScriptProbe.h"
#include "script/runtime/ScriptProcess.h"
#include "script/runtime/ScriptWorld.h"
#include "tests/gui/hud/HudTextFixture.h"

namespace {

using hud_text_test::Text;
using hud_text_test::Units;

// A script process whose dismissal method a help can call back. The probe lists waits by process,
// so the callback needs an owner of this kind and not a bare function.
class cHelpWaiter : public cScriptProcess<cHelpWaiter, 1> {
public:
    void OnDismissed() { ++dismissed; }
    int32_t dismissed = 0;
};

// Adds to the text fixture a heap of its own for the script texts, the remaining fonts and an
// empty set of lists. As in any gtest fixture, each case gets a new object, but the lists, the
// brief and the switches are static and are reset by hand.
class HudTextLayerTest : public HudTextTest {
protected:
    // The base fixture makes the archive that the fonts and the texts are read from, so it goes
    // first. The heap is put in place before the HUD texts are initialised, so the texts the cases
    // make find it there.
    void SetUp() override {
        HudTextTest::SetUp();
        // The base loads fonts 0 to 2. The second line of a big message uses 3 and the mission
        // title uses 5, so these must be there too.
        for (int32_t font = 3; font <= 5; ++font) ASSERT_TRUE(LoadFont(font, "font.bin", 0, 0, 0));
        mHeap.MakeHeap(std::span<std::byte>(mHeapMemory.data(), mHeapMemory.size()));
        SetScriptTextHeap(&mHeap);
        // Text 305 holds two placeholders: U+FEFF takes a name and U+FEFE a number. Ids 822 and
        // 945 are titles that are laid out differently, one centred and one at the left.
        LoadTexts({{98, u"wasted"},
                   {218, u"gold"},
                   {219, u"silver"},
                   {220, u"bronze"},
                   {286, u"objectives"},
                   {300, u"mission passed"},
                   {301, u"reward"},
                   {302, u"centred"},
                   {303, u"top"},
                   {304, u"said"},
                   {305, u"\uFEFF x\uFEFE"},
                   {1104, u"cigars"},
                   {822, u"job title"},
                   {945, u"story title"},
                   {878, u"open the container"}});
        HUDText::Init();
        HUDText::ResetAll();
    }
    // The order matters. The lists are emptied first, while the heap is still in place; the base
    // then shuts the HUD texts down; after that the former heap is restored, and ours is detached
    // last, when it is no longer the one in use.
    void TearDown() override {
        HUDText::ResetAll();
        // The controls, both suppressions and the view size are put back whether or not the case
        // changed them, since a failed ASSERT can end it before its own clean-up.
        mPlayer->SetControlsEnabled(true, 0, true);
        SetSubtitlesSuppressed(false);
        SetMissionTitlesSuppressed(false);
        SetViewSize(kScreenWidth, kScreenHeight);
        HudTextTest::TearDown();
        RestoreScriptTextHeap();
        mHeap.Detach();
    }
    static void Frames(int32_t count, bool paused = false) {
        for (int32_t i = 0; i < count; ++i) UpdateHudText(paused);
    }
    static cScriptText* First(HUDText::eList list) { return HUDText::List(list).First(); }
    // Flattens the brief into one string a node, with a dot for each parent above it. A heading
    // "story title" with "hold on" inside it comes out as "story title", ".hold on", so one
    // comparison checks texts, order and nesting.
    static std::vector<std::u16string> Brief() {
        std::vector<std::u16string> out;
        for (const MessageLog::sNode* node = GetBriefLog().Root(); node != nullptr;
             node = MessageLog::Next(node, true)) {
            std::u16string line;
            for (const MessageLog::sNode* up = node->parent; up != nullptr; up = up->parent) line += u".";
            out.push_back(line + (node->Text() != nullptr ? Text(node->Text()->GetString()) : u"<none>"));
        }
        return out;
    }

    // Declared before mHeap, so it is destroyed after it and the storage outlives the manager
    // working in it.
    alignas(32) std::array<std::byte, 32768> mHeapMemory{};
    cMemoryManager mHeap;
};

TEST_F(HudTextLayerTest, ABigMessageCanNameAThingAndCountItOnItsSecondLine) {
    ShowBigMessageNamedCount(300, 305, 1104, 12, 5, 50, true, true, true);
    cScriptText* second = First(HUDText::kBigSecondLine);
    ASSERT_NE(second, nullptr);
    // Text 305 is U+FEFF, " x", U+FEFE. Text 1104 goes into the first place and the count 12 into
    // the second, which gives "cigars" + " x" + "12".
    EXPECT_EQ(Text(second->GetString()), u"cigars x12");
    EXPECT_EQ(LastBigMessage().textId, 300);
    EXPECT_EQ(LastBigMessage().secondId, 305);
    // Takes the first message away, so that the next look at the head of the list finds the second
    // message and not this one.
    ClearBigMessageLines();
    // A name missing from the table leaves its place empty.
    ShowBigMessageNamedCount(300, 305, 4000, 3, 5, 50, true, true, true);
    second = First(HUDText::kBigSecondLine);
    ASSERT_NE(second, nullptr);
    // The placeholder is removed along with the missing name, but the space that follows it stays.
    EXPECT_EQ(Text(second->GetString()), u" x3");
}

TEST_F(HudTextLayerTest, ABigMessageOfOneOrTwoLinesIsCentredLoggedAndCountsAsOnScreen) {
    EXPECT_FALSE(IsBigMessageOnScreen());
    ShowBigMessage(300, 0, 1, 60, false, false, false);
    ASSERT_TRUE(IsBigMessageOnScreen());
    cScriptText* line = First(HUDText::kBigFirstLine);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(HUDText::List(HUDText::kBigSecondLine).IsEmpty()) << "a second id of 0 shows one line";
    EXPECT_TRUE(line->IsShown());
    // The view is 1024 by 768 and the line is centred on both axes. The sizes come from the text
    // itself, so the check holds for any scale.
    EXPECT_EQ(line->X(), (1024 - line->Width()) / 2);
    EXPECT_EQ(line->Y(), (768 - line->Height()) / 2);
    ClearBigMessageLines();
    EXPECT_FALSE(IsBigMessageOnScreen());

    // Two lines with a centred message up: it moves above the middle, the
    // message goes below it, its second line 2 pixels lower in font 3.
    ShowCentredMessage(302, 1, 0, false, true);
    cScriptText* centred = First(HUDText::kCentredMessage);
    ASSERT_NE(centred, nullptr);
    // Alone, the centred message straddles the middle of the screen at 384; the checks below show
    // it moved.
    EXPECT_EQ(centred->Y(), (768 - centred->Height()) / 2);
    ShowBigMessage(300, 301, 1, 60, true, true, true);
    cScriptText* first = First(HUDText::kBigFirstLine);
    cScriptText* second = First(HUDText::kBigSecondLine);
    ASSERT_NE(second, nullptr);
    // Its lower edge now lies on 384, exactly where the first line begins, so the two neither
    // overlap nor leave a gap.
    EXPECT_EQ(centred->Y(), 384 - centred->Height());
    EXPECT_EQ(first->Y(), 384);
    EXPECT_EQ(second->Y(), 384 + first->Height() + 2);
    EXPECT_EQ(second->Font(), 3);
    // The first entry comes from the one-line message at the start: clearing the lines does not
    // take them out of the brief. The centred message is not in it.
    EXPECT_EQ(Brief(), (std::vector<std::u16string>{u"mission passed", u"mission passed", u".reward"}))
        << "each first line heads a group, the second line is in it";
    // As many updates as the message was given frames.
    Frames(60);
    EXPECT_FALSE(IsBigMessageOnScreen()) << "both lines ran out";
    ClearCentredMessage();
    EXPECT_TRUE(HUDText::List(HUDText::kCentredMessage).IsEmpty());

    // A text missing from the table shows nothing.
    ShowBigMessage(4000, 0, 1, 60, false, false, false);
    EXPECT_FALSE(IsBigMessageOnScreen());
    // The text form needs no table entry, and a null second text leaves it at one line.
    ShowBigMessageText(Units(u"free").data(), nullptr, 1, 10, false, false, false);
    EXPECT_TRUE(IsBigMessageOnScreen());
}

TEST_F(HudTextLayerTest, AQueuedBigMessageShowsLaterAtTheLargeScaleItWasLaidOutFor) {
    ShowBigMessage(300, 0, 1, 5, false, false, false);
    // Does not replace the first: with the replacing flags off it waits behind it, which the count
    // of 2 confirms.
    ShowBigMessage(301, 0, 1, 60, false, false, false);
    ASSERT_EQ(HUDText::List(HUDText::kBigFirstLine).Count(), 2u);
    // Uses up the first message's 5 frames. The second is already shown after the same five
    // updates, with no empty frame to wait for.
    Frames(5);
    cScriptText* later = First(HUDText::kBigFirstLine);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(Text(later->GetString()), u"reward");
    ASSERT_TRUE(later->IsShown());
    EXPECT_GT(later->Height(), GetTextHeight(1, 301)) << "measured at 1.5";
    // The queued text was measured long before it is drawn. If the scale were lost in between, the
    // sprite would come out lower than the height used to centre it.
    EXPECT_EQ(later->Sprite()->height, later->Height()) << "and laid out at 1.5 when it shows";
    EXPECT_EQ(later->X(), (1024 - later->Width()) / 2);
}

TEST_F(HudTextLayerTest, AFreeTextWrapsWithinTheWidthItIsGiven) {
    const std::vector<uint16_t> words = Units(u"aaaa bbbb cccc dddd eeee");
    // A width of 0 sets no limit, so this gives the length of the text on a single line.
    ScriptTextRef wide = ShowScriptText(words.data(), 40, 20, 1, 0);
    ASSERT_TRUE(wide.IsAlive());
    const int32_t half = wide.Get()->Width() / 2;
    ScriptTextRef text = ShowScriptText(words.data(), 40, 60, 1, half);
    ASSERT_TRUE(text.IsAlive());
    ASSERT_TRUE(text.Get()->IsShown());
    EXPECT_LE(text.Get()->Width(), half);
    EXPECT_EQ(text.Get()->Sprite()->height, text.Get()->Height());
    // The glyphs are equally wide and the text has 24, so half the width holds 12. Two words and
    // their space take 9, three would take 14; the five words therefore need three lines.
    EXPECT_GE(text.Get()->Height(), 3 * GetFontLineHeight(1)) << "all its lines";
}

TEST_F(HudTextLayerTest, TheBriefTakesEachObjectiveFormsColourByte) {
    const std::array<int32_t, 0> none{};
    PrintObjectiveText(Units(u"by text").data(), 0, false, true);
    PrintObjective(300, 0, false, true);
    // The packed word carries 30 in its low bits and a 1 at bit 48. The call adds the last of the
    // four entries, with byte 0.
    PrintObjectiveFormatted(301, none, (uint64_t{1} << 48) | 30);
    std::vector<uint8_t> colours;
    // The same walk as in Brief, but gathering each node's kind byte in place of its text.
    for (const MessageLog::sNode* node = GetBriefLog().Root(); node != nullptr;
         node = MessageLog::Next(node, true)) {
        colours.push_back(node->kind);
    }
    // The objectives heading first (the root's byte is 0), then text 1, by
    // id 0, formatted from an id 0.
    EXPECT_EQ(colours, (std::vector<uint8_t>{0, 1, 0, 0}));
}

TEST_F(HudTextLayerTest, TopCentredTextsStayCentredAndClearCentredTextEmptiesThem) {
    PrintCentredText(303, 0, 0, 0);
    cScriptText* top = First(HUDText::kTopCentred);
    ASSERT_NE(top, nullptr);
    // Moved away on purpose: the right position after one update then proves that the update
    // centres the text again and does not just leave it where it was.
    top->SetPosition(0, 0);
    Frames(1);
    EXPECT_EQ(top->X(), (1024 - top->Width()) / 2);
    // The middle of the text is kept at 40, so a taller text starts higher.
    EXPECT_EQ(top->Y(), 40 - top->Height() / 2);
    EXPECT_EQ(Brief(), (std::vector<std::u16string>{u"top"}));
    ClearCentredText();
    EXPECT_TRUE(HUDText::List(HUDText::kTopCentred).IsEmpty());
    EXPECT_EQ(Brief().size(), 1u) << "the brief keeps it";
}

// The peds' switches are no scripted scene: after a mission's restoring
// call, as while peds ignore the player, a subtitle shows.
TEST_F(HudTextLayerTest, TheSwitchesPedsReadLeaveTheSubtitleShown) {
    // GetScriptPlayer needs the handles bound; they are reset at the end of the case.
    BindScriptPlayerHandles();
    // Both states are tried, since the call that restores them must not hide the subtitle either.
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "ignored by peds" : "peds react again");
        ASSERT_TRUE(GetScriptPlayer(0).SetControlState(ignored, ignored));
        ShowSubtitle(304);
        cScriptText* subtitle = First(HUDText::kSubtitles);
        ASSERT_NE(subtitle, nullptr);
        Frames(2);
        EXPECT_EQ(subtitle->Sprite()->visible, 1);
        // Empties the list, so the second pass looks at its own subtitle.
        HUDText::ResetAll();
    }
    ResetScriptPlayerHandles();
}

TEST_F(HudTextLayerTest, ASubtitleStaysHiddenWhileTheControlsAreTakenAndReplacesTheShownOne) {
    mPlayer->SetControlsEnabled(false, 1, true);
    ShowSubtitle(304);
    cScriptText* subtitle = First(HUDText::kSubtitles);
    ASSERT_NE(subtitle, nullptr);
    // Being shown means having its turn in the list. The sprite's visibility is a separate matter,
    // which the update decides below.
    ASSERT_TRUE(subtitle->IsShown());
    EXPECT_EQ(subtitle->Y(), 720);
    EXPECT_EQ(subtitle->X(), 20) << "4:3 screen";
    // More updates than the 100 frames the subtitle has. Had its time run on while hidden, it
    // would be gone by now.
    Frames(150);
    EXPECT_EQ(subtitle->Sprite()->visible, 0);
    EXPECT_EQ(subtitle->FramesLeft(), 100) << "its time waits with it";
    mPlayer->SetControlsEnabled(true, 0, true);
    Frames(1);
    EXPECT_EQ(subtitle->Sprite()->visible, 1);
    // The first visible frame is also the first one counted: 100 becomes 99.
    EXPECT_EQ(subtitle->FramesLeft(), 99);

    ShowSubtitle(300);
    EXPECT_EQ(Text(First(HUDText::kSubtitles)->GetString()), u"mission passed") << "shown at once";
    ClearSubtitles();
    EXPECT_TRUE(HUDText::List(HUDText::kSubtitles).IsEmpty());
    SetSubtitlesSuppressed(true);
    ShowSubtitle(304);
    EXPECT_TRUE(HUDText::List(HUDText::kSubtitles).IsEmpty());
}

TEST_F(HudTextLayerTest, TheMissionTitleFadesInOverFiftyFramesAndOutOverAHundred) {
    ShowMissionTitle(7, 945);
    EXPECT_EQ(HUDText::MissionNumber(), 7);
    ASSERT_TRUE(IsMissionTitleShown());
    cScriptText* title = First(HUDText::kMissionTitle);
    EXPECT_EQ(title->X(), 8);
    EXPECT_EQ(title->Y(), 133);
    EXPECT_EQ(title->Font(), 5);
    // The first update only starts the fade, so the alpha is still 0 after it and the fifty steps
    // are counted from here.
    Frames(1);
    EXPECT_EQ(HUDText::TitleFadeStep(), HUDText::kTitleFadingIn);
    EXPECT_FLOAT_EQ(title->Sprite()->alpha, 0.0f);
    // Ten paused updates must not use up any steps; otherwise the fade would end ten updates early
    // below.
    Frames(10, true);
    EXPECT_FLOAT_EQ(title->Sprite()->alpha, 0.0f) << "paused: no fading";
    // One short of the fifty steps. The single update that follows completes them and turns the
    // fade round at full alpha.
    Frames(49);
    EXPECT_EQ(HUDText::TitleFadeStep(), HUDText::kTitleFadingIn);
    Frames(1);
    EXPECT_EQ(HUDText::TitleFadeStep(), HUDText::kTitleFadingOut);
    EXPECT_FLOAT_EQ(title->Sprite()->alpha, 1.0f);
    // Again one short, now of the hundred steps out. Without the paused ones, the title is done
    // after 1 + 50 + 100 = 151 updates.
    Frames(99);
    EXPECT_EQ(HUDText::TitleFadeStep(), HUDText::kTitleFadingOut);
    Frames(1);
    EXPECT_EQ(HUDText::TitleFadeStep(), HUDText::kTitleDone);
    ClearMissionTitle();
    EXPECT_FALSE(IsMissionTitleShown());

    // The job titles are centred; a wide screen moves them down.
    ShowMissionTitle(1, 822);
    title = First(HUDText::kMissionTitle);
    EXPECT_EQ(title->X(), 512 - title->Width() / 2);
    // 1024 / 768 is about 1.333, just under the limit, so the title stays at the top.
    EXPECT_EQ(title->Y(), 8) << "4:3 is not above 1.34";
    ClearMissionTitle();
    SetViewSize(1366, 768);
    ShowMissionTitle(1, 822);
    // 1366 / 768 is about 1.779: above 1.34 but not yet 1.8, so s is 0 and y is 95.
    EXPECT_EQ(First(HUDText::kMissionTitle)->Y(), 95) << "above 1.34: y = 95 + 66 s, s 0 up to 1.8";
    ClearMissionTitle();
    SetViewSize(2048, 768);
    ShowMissionTitle(1, 822);
    // 2048 / 768 is about 2.667, past 2.25, so s is 1 and y is 161.
    EXPECT_EQ(First(HUDText::kMissionTitle)->Y(), 95 + 66) << "s 1 from 2.25 on";
    ClearMissionTitle();
    ShowMissionTitle(1, 945);
    // The left-hand title also has a wide position: 28, 144 in place of the 8, 133 it had at 4:3.
    EXPECT_EQ(First(HUDText::kMissionTitle)->X(), 28);
    EXPECT_EQ(First(HUDText::kMissionTitle)->Y(), 144);
    ClearMissionTitle();
    SetMissionTitlesSuppressed(true);
    ShowMissionTitle(2, 945);
    EXPECT_FALSE(IsMissionTitleShown());
    EXPECT_EQ(HUDText::MissionNumber(), 2) << "the number is kept all the same";
}

TEST_F(HudTextLayerTest, AHeadlessScreenOfHeightZeroLaysTextsOutAsHeightOne) {
    // The layout divides by the height to get the aspect, so 0 has to be replaced first. With 1
    // the aspect becomes 1024.
    SetViewSize(1024, 0);
    ShowSubtitle(304);
    ShowMissionTitle(1, 822);
    ShowMissionTitle(2, 945);
    ASSERT_NE(First(HUDText::kSubtitles), nullptr);
    // The width comes to 786432, far more than a 16-bit position can hold. The position is held at
    // the lower limit and does not wrap round to some place on screen.
    EXPECT_EQ(First(HUDText::kSubtitles)->X(), -32768) << "1024 x 768 / 1 wide, kept within 16 bits";
    EXPECT_EQ(First(HUDText::kMissionTitle)->Y(), 95 + 66) << "the widest aspect";
    // No check follows: the updates just have to get through with these extreme positions.
    Frames(5);
}

TEST_F(HudTextLayerTest, AFreeTextIsHeldByWeakReferenceSoADeadOneIsOnlyForgotten) {
    // The last argument gives it 2 frames, so it runs out in the two updates below while the
    // label, with 200, lives on.
    ScriptTextRef digit = ShowScriptText(Units(u"3").data(), 500, 300, 1, 0, 2);
    ScriptTextRef label = ShowCountdownText(300, 10, 10, 1, 200);
    ASSERT_TRUE(digit.IsAlive());
    ASSERT_TRUE(label.IsAlive());
    EXPECT_TRUE(digit.Get()->IsShown());
    EXPECT_TRUE(label.Get()->IsShown()) << "free texts show side by side";
    Frames(2);
    EXPECT_FALSE(digit.IsAlive()) << "it ran out";
    // Read after the digit has died, so any change below could come only from the removal of the
    // dead reference.
    const uint32_t live = cScriptText::LiveCount();
    RemoveScriptText(digit);
    EXPECT_EQ(cScriptText::LiveCount(), live);
    // Finds the text by the id it was made from; no reference is needed.
    RemoveScriptTextById(300);
    EXPECT_FALSE(label.IsAlive());
    EXPECT_TRUE(HUDText::List(HUDText::kFreeTexts).IsEmpty());
    ScriptTextRef last = ShowScriptText(Units(u"go").data(), 0, 0, 1, 0);
    RemoveScriptText(last);
    EXPECT_FALSE(last.IsAlive());
    EXPECT_TRUE(HUDText::List(HUDText::kFreeTexts).IsEmpty());
    // A null text makes nothing, and the caller gets a reference that is dead from the start.
    EXPECT_FALSE(ShowScriptText(nullptr, 0, 0, 1, 0).IsAlive());
}

TEST_F(HudTextLayerTest, AMedalIsRecordedOnlyWhenHigherAndLevelsOutsideOneToThreeDoNothing) {
    constexpr uint32_t kActivity = 5;
    struct sCase {
        int32_t level;
        const char16_t* text;
        uint8_t recorded;
    };
    // The order of the rows matters. Silver is recorded first, bronze is then shown with the
    // record still at 2, and gold raises it to 3.
    const sCase cases[] = {{2, u"silver", 2}, {1, u"bronze", 2}, {3, u"gold", 3}};
    for (const sCase& c : cases) {
        const uint32_t sounds = SoundEffectCount();
        AwardActivityMedal(kActivity, c.level);
        EXPECT_EQ(SoundEffectCount(), sounds + 1) << c.level;
        ASSERT_EQ(TheHelpText().QueuedCount(), 1);
        EXPECT_EQ(Text(TheHelpText().PeekNext()->text.get()), c.text);
        EXPECT_EQ(GetActivityMedalLevel(kActivity), c.recorded) << "a lower level is shown, not recorded";
        TheHelpText().ClearAll();
    }
    // Levels 1 to 3 fit into two bits, but 4 and 7 need a third. A neighbour's level is read
    // beforehand to show that nothing spills over into it.
    for (const int32_t level : {0, 4, 7}) {
        const uint32_t sounds = SoundEffectCount();
        const uint8_t next = GetActivityMedalLevel(kActivity + 1);
        AwardActivityMedal(kActivity, level);
        EXPECT_EQ(SoundEffectCount(), sounds) << level;
        EXPECT_EQ(TheHelpText().QueuedCount(), 0);
        EXPECT_EQ(GetActivityMedalLevel(kActivity), 3);
        EXPECT_EQ(GetActivityMedalLevel(kActivity + 1), next) << "the next activity's bits are untouched";
    }
}

TEST_F(HudTextLayerTest, TheSameHelpTwiceUpdatesItsEntryAndTheBriefKeepsItOnce) {
    StartBrief(3, 945);
    ShowHelpText(Units(u"hold on").data(), 30, false, false, 0, 0);
    // Each call passes a buffer that ends with its statement, so the two helps are the same by
    // their content. The entry stays one and takes the new time, 90 in place of 30.
    ShowHelpText(Units(u"hold on").data(), 90, false, false, 0, 0);
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    ASSERT_EQ(help.QueuedCount(), 1);
    EXPECT_EQ(help.PeekNext()->timer, 90);
    PrintObjective(300, 0, false, true);
    PrintObjective(300, 0, false, true);
    // Two helps and two objectives were given, and one of each is logged under the heading that
    // StartBrief set.
    EXPECT_EQ(Brief(), (std::vector<std::u16string>{u"story title", u".hold on", u".mission passed"}));
    EXPECT_EQ(GetCurrentObjectiveText() != nullptr, true);
    ClearBrief();
    EXPECT_EQ(GetBriefLog().Root(), nullptr);
    // Without a heading the objectives heading comes first.
    PrintObjectiveText(Units(u"loose").data(), 0, true, true);
    // Clearing the brief also removed the story heading, so text 286 is put in as the heading for
    // this objective.
    EXPECT_EQ(Brief(), (std::vector<std::u16string>{u"objectives", u".loose"}));
    const std::array<int32_t, 0> none{};
    // The low bits hold the frames, 45, and the 1 at bit 40 is the clear flag. It drops "loose",
    // which was still queued; without it the count would be 2.
    PrintObjectiveFormatted(301, none, (uint64_t{1} << 40) | 45);
    EXPECT_EQ(TheObjectiveText().QueuedCount(), 1) << "the clear flag in bits 40-47";
    EXPECT_EQ(TheObjectiveText().PeekNext()->timer, 45);
    ClearAllObjectives();
    // "mission passed" is 7 + 1 + 6 = 14 units, without the closing zero.
    EXPECT_EQ(GetTextLength(300), 14);
    EXPECT_EQ(GetTextLength(4000), 0);
    EXPECT_GT(GetTextHeight(0, 300), 0);
    // The glyphs are equally wide, so 14 of them are wider than the 6 of "reward".
    EXPECT_GT(GetTextWidth(0, 300), GetTextWidth(0, 301));
    EXPECT_EQ(GetTextWidth(0, 4000), 0);
}

TEST_F(HudTextLayerTest, AHelpsPersistentCallbackIsAWaitHeldByTheBoxThatFiresOnDismissal) {
    // The kinds have to be registered before one can be looked up by its name.
    RegisterBuiltInWaitKinds(ScriptProbe());
    const uint32_t kind = ScriptProbe().FindWaitKind("help box callback");
    ASSERT_NE(kind, cScriptProbe::kNoKind);
    auto waiter = std::make_unique<cHelpWaiter>();
    // Lists the waiter's waits anew on each call and keeps those of the help box, so waits of
    // other kinds cannot upset the count.
    auto rows = [&] {
        std::vector<sScriptWait> out;
        for (sScriptWait& row : ScriptProbe().ListWaits(*waiter)) {
            if (row.kind == kind) out.push_back(std::move(row));
        }
        return out;
    };
    ShowHelpTextWithCallback(878, 0, true, true, 0, 0,
                             cPersistentCallBack<cHelpWaiter>(waiter.get(), &cHelpWaiter::OnDismissed,
                                                              "cHelpWaiter::OnDismissed"));
    std::vector<sScriptWait> waits = rows();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_TRUE(waits[0].persistent);
    EXPECT_EQ(waits[0].outlook, eWaitOutlook::kCanFire);
    EXPECT_STREQ(waits[0].callback, "cHelpWaiter::OnDismissed");
    Frames(40);
    ASSERT_TRUE(TheHelpText().IsShowing());
    TheHelpText().Dismiss();
    EXPECT_EQ(waiter->dismissed, 1);
    // Drops the entry together with the callback it holds. This comes before the waiter is
    // destroyed at the end of the case, so the box is not left with a callback to it.
    TheHelpText().Reset();
    EXPECT_TRUE(rows().empty()) << "gone with the box's entry";
}

TEST_F(HudTextLayerTest, HelpsAreClearedByIdAndTheHelpCheckAnswersOnlyWhileEnabled) {
    ShowHelpTextWithCallback(878, 0, false, false);
    ShowHelpTextWithCallback(300, 0, false, false);
    Gui::cHelpText_DynamicHudElement& help = TheHelpText();
    ASSERT_EQ(help.QueuedCount(), 2);
    // Neither help is on screen yet, so the entry can be taken straight out of the queue.
    ClearHelpById(300);
    EXPECT_EQ(help.QueuedCount(), 1) << "the queued one goes";
    Frames(40);
    ASSERT_TRUE(help.IsShowing());
    ClearHelpById(878);
    // A shown help is not cut off at once: its timer gets a special value and the entry stays
    // current until updates close it.
    EXPECT_EQ(help.Current()->timer, Gui::HudTextEntry<Gui::HELP_TEXT_PARAMS>::kFinishNow)
        << "the shown one is marked";

    ShowHelpTextWithCallback(878, 0, true, true);
    Frames(40);
    ASSERT_TRUE(help.IsShowing());
    // The box is showing here, so a result of 0 comes from the check being off and not from an
    // empty box.
    Frames(1);
    EXPECT_EQ(HUDText::GetHelpCheckResult(), 0) << "disabled";
    HUDText::SetHelpCheck(true);
    // The result is worked out in the update, so switching the check on or off takes effect with
    // the next frame.
    Frames(1);
    EXPECT_EQ(HUDText::GetHelpCheckResult(), 1) << "the box's state of the frame before";
    HUDText::SetHelpCheck(false);
    Frames(1);
    EXPECT_EQ(HUDText::GetHelpCheckResult(), 0);
}

TEST_F(HudTextLayerTest, ResetAllEmptiesEveryListAndTheBrief) {
    // Fills lists of different kinds, the brief and the mission number first, as a reset of empty
    // ones would prove nothing.
    ShowBigMessage(300, 301, 1, 0, false, false, false);
    ShowSubtitle(304);
    PrintCentredText(303, 0, 0, 0);
    ShowScriptText(Units(u"9").data(), 0, 0, 1, 0);
    ShowMissionTitle(4, 945);
    HUDText::SetHelpCheck(true);
    HUDText::ResetAll();
    // Runs up to kListCount, so a list added to the enum is covered without a change here.
    for (int32_t list = 0; list < HUDText::kListCount; ++list) {
        EXPECT_TRUE(HUDText::List(static_cast<HUDText::eList>(list)).IsEmpty()) << list;
    }
    EXPECT_EQ(GetBriefLog().Root(), nullptr);
    EXPECT_EQ(HUDText::MissionNumber(), 0);
    Frames(1);
    EXPECT_EQ(HUDText::GetHelpCheckResult(), 0);
}

}  // namespace

/*
 * Runs a four-cut mini-game as a small state machine: Update hands each frame to StepCutting, then
 * to StepPanel, then waits for a tap or a pad button, and last lets the result text run out before
 * the task's callback fires. Positions, layers and cut lines come from the class tables. Init
 * creates the windows before the cuts, because each cut is given its arrow window, and
 * ResetSlashes then lays everything out. Draw paints the growing cut pictures and DrawPost masks
 * the arrow layer. DeInit releases the sprites and the voice and gives back the camera and the
 * letterbox bars.
 */
#include "gui/minigames/DrugVanSlashApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBaseOAL.h"
#include "engine/audio/SoundEffects.h"
#include "engine/core/TradeMgr.h"
#include "engine/peds/Player.h"
#include "engine/renderer/GlInterface.h"
#include "engine/renderer/GlVertex.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "engine/renderer/Texture.h"
#include "gui/controls/GameControllerState.h"
#include "gui/controls/Pads.h"
#include "gui/minigames/touch/DepthMask.h"
#include "gui/pda/Pda.h"
#include "engine/renderer/PlayerCamManager.h"
#include "script/runtime/HUDText.h"
#include "script/runtime/HelpText.h"

namespace Gui {

namespace {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr int32_t kDrawAlways = 3;
constexpr int32_t kScreenFit = 2;
constexpr int32_t kResultFont = 5;
constexpr int32_t kResultLayer = 3;
constexpr int32_t kCutVolume = 127;
constexpr int32_t kCutSoundPriority = 4;
constexpr int32_t kCentrePan = 64;
constexpr int32_t kTexturedFormat = 1;
constexpr uint16_t kPadButton0 = 1u << 0;
// The band in which the arrows (and the falling panel) show, in the y-up
// drawing space.
constexpr std::array<cGlVtx2dPC, 4> kMaskQuad{{
    {361, 768, 255, 255, 0, 255},
    {639, 372, 255, 255, 0, 255},
    {768, 768, 255, 255, 0, 255},
    {768, 343, 255, 255, 0, 255},
}};

// Drops the fraction towards zero and pins the value to the 16-bit range, so a far-off position
// sticks at the edge instead of wrapping to the other side: 700.9 gives 700 and 40000 gives 32767.
int16_t ToShort(float value) {
    return static_cast<int16_t>(std::clamp(std::trunc(value), -32768.0f, 32767.0f));
}


}  // namespace

void cDrugVanSlashApp::cSlash::SetCutQuad(int32_t x, int32_t y, const sSpriteFrame* frame, bool vertical,
                                          bool reversed, cWnd* arrow) {
    mArrow = arrow;
    if (frame != nullptr) mCut.Set(x, y, *frame, vertical, reversed);
}

// Builds the touch band from the cut line, so from and to must differ or the divisions by mLength
// have no meaning. Cut 0 runs from (701, 369) to (701, 88): length 281, u = (0, -1), n = (-20, 0),
// e = (0, -20). The corners come out at (681, 389), (681, 68), (721, 68) and (721, 389), a band 40
// wide that reaches 20 past both ends.
void cDrugVanSlashApp::cSlash::Setup(sPointF from, sPointF to) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    mLength = std::hypot(dx, dy);
    mAmount.SetRawValue(0.0f);
    mAmount.SetMinimum(0.0f);
    // The maximum is the very float kept in mLength, which lets Update test for the end of the cut
    // with a plain equality.
    mAmount.SetMaximum(mLength);
    mAmount.SetMode(cStrokeVariable_OneWay::kForward);
    mSlashVector = {dx, dy};
    mStroke.SetLine(from, to);
    const sPointF u{dx / mLength, dy / mLength};
    const sPointF n{kBandHalfWidth * u.y, -kBandHalfWidth * u.x};
    const sPointF e{kBandExtension * u.x, kBandExtension * u.y};
    const std::array<sPointF, 4> band{{
        {from.x + n.x - e.x, from.y + n.y - e.y},
        {to.x + n.x + e.x, to.y + n.y + e.y},
        {to.x - n.x + e.x, to.y - n.y + e.y},
        {from.x - n.x - e.x, from.y - n.y - e.y},
    }};
    mStroke.Polygon().SetPoints(band);
    mArrowMover.Init(from, to, kArrowSpeed);
    if (mArrow != nullptr) mArrow->SetPosition(static_cast<int32_t>(from.x), static_cast<int32_t>(from.y));
}

bool cDrugVanSlashApp::cSlash::Update(int32_t cutSound) {
    // Read before the stroke is stepped, so that the volume choice below can tell whether this
    // call made the cut longer.
    const float before = mAmount.GetValue();
    mStroke.Update();
    mArrowMover.Step();
    const sPointF at = mArrowMover.GetPosition();
    if (mArrow != nullptr) mArrow->SetPosition(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
    mAmount.Fade();
    // A level of 0 gives an alpha of 0.5 and a level of 1 gives 1.0, so the arrow dims but stays
    // readable.
    if (cSprite* arrow = WindowSprite(mArrow)) arrow->SetAlpha(0.5f + (1.0f - 0.5f) * mAmount.level);
    if (cutSound != kNoSound) {
        // The voice is muted rather than stopped while the cut stands still, so the same voice can
        // be heard again once the cut grows.
        AudioEngine().SetVoiceVolume(cutSound, mAmount.GetValue() > before ? kCutVolume : 0);
    }
    return mAmount.GetValue() == mLength;
}

void cDrugVanSlashApp::cSlash::DrawCut(float dx, float dy) const {
    const cTexture* texture = LoadedTexture(mCut.TextureId());
    if (texture == nullptr) return;
    cGlInterface& gl = GetGlInterface();
    texture->Bind();
    gl.SetColorFloats({1.0f, 1.0f, 1.0f, 1.0f});
    std::array<sPointF, 4> at{};
    std::array<sPointF, 4> uv{};
    // The cut so far as a share of the whole, 0 to 1, decides how much of the picture's corners
    // and texels come back.
    mCut.Revealed(mAmount.GetValue() / mLength, at, uv);
    const int32_t width = static_cast<int32_t>(std::max<uint32_t>(texture->GetWidth(), 1));
    const int32_t height = static_cast<int32_t>(std::max<uint32_t>(texture->Height(), 1));
    std::array<cGlVtx2dPT, 4> quad{};
    for (size_t i = 0; i < quad.size(); ++i) {
        quad[i].x = ToShort(at[i].x + dx);
        quad[i].y = ToShort(at[i].y + dy);
        // Texture coordinates count 2048 to the full width or height. On a texture 256 wide each
        // texel is worth 8, so texel 100 becomes 800. The integer division is exact for
        // power-of-two sizes up to 2048, and the minimum size of 1 above keeps it from dividing by
        // zero.
        quad[i].u = static_cast<int16_t>(ToShort(uv[i].x) * (2048 / width));
        quad[i].v = static_cast<int16_t>(ToShort(uv[i].y) * (2048 / height));
    }
    gl.DrawQuadTEMP(quad.data(), kTexturedFormat, static_cast<uint16_t>(texture->GlName()));
    gl.SetDepthFunc(GL_ALWAYS);
}

cDrugVanSlashApp::cDrugVanSlashApp() : cMiniGameApp(kAppId, kChildCapacity) { SetProjectionFlags(kScreenFit); }

// An id of 0 marks a window that could not be made, so callers have to accept null. The index is
// not checked and must lie in 0 to kWindowCount - 1.
cWnd* cDrugVanSlashApp::Window(int32_t i) const {
    const uint8_t id = mWindowIds[static_cast<size_t>(i)];
    return id != 0 ? GetChildById(id) : nullptr;
}

// The result is a row of kGoodsPictures. kKindNone is one past the last row, so it has to be ruled
// out before the table is indexed, as Init does.
int32_t cDrugVanSlashApp::KindOfGoods(uint16_t goods) {
    switch (goods) {
        case 1096:
        case 1098: return 0;
        case 1100:
        case 1102: return 1;
        case 1104:
        case 1106: return 2;
        case kSpecialGoods: return 3;
        default: return kKindNone;
    }
}

cDrugVanSlashApp::sSplit cDrugVanSlashApp::SplitGoods(int32_t free, uint16_t amount) {
    // An over-full list has no room at all; taken unsigned its negative room
    // would read as vast and pour everything into it.
    const int32_t room = std::max(free, 0);
    // With room for 3 and 5 found, 3 go to list A and 2 to list B; with room for 10, all 5 go to
    // A. A free value of -2 counts as 0 and sends all 5 to B. The cast of room is exact because it
    // is below a 16-bit amount here.
    if (room < amount) return {static_cast<uint16_t>(room), static_cast<uint16_t>(amount - room)};
    return {amount, 0};
}

// The world camera's bars are up, or on their way up.
bool cDrugVanSlashApp::LetterboxShowing() {
    const cPlayer* player = PlayerTable().Current();
    if (player == nullptr) return false;
    const cPlayerCamManager& cameras = player->CamManager();
    return cameras.GetLetterboxAmount() > 0.0f && cameras.GetLetterboxDirection() != -1;
}

bool cDrugVanSlashApp::Init() {
    mLetterboxWasOn = 0;
    const bool made = cMiniGameApp::Init();
    Pda().SetDrawPostMask(1u << kArrowLayer);
    Pda().SetCustomPassMask(0);
    EnterFrame();
    SetSlide(PackPoint(614, 0), PackPoint(0, 0));
    AddBgWindow(614, 0, kScreenWidth, kScreenHeight, 225, 1, 6);
    AddBgWindow(614, 0, kScreenWidth, kScreenHeight, 226, 1, 4);

    LoadSpriteFrames(mSprites, kSpriteSetName, 0);
    // An index past the loaded set gives null instead of a read beyond the frames, so a short
    // sprite set costs pictures only.
    const auto frame = [this](int32_t index) -> const sSpriteFrame* {
        return index < mSprites.Count() ? &mSprites.Frames()[static_cast<size_t>(index)] : nullptr;
    };
    // The windows start at 0, 0; their real places, layers and visibility are set by ResetSlashes
    // at the end of Init.
    for (int32_t i = 0; i < kWindowCount; ++i) {
        const sWindowRow& row = kWindows[static_cast<size_t>(i)];
        mWindowIds[static_cast<size_t>(i)] =
            AddSpriteWindow(frame(row.frame), 0, 0, kDrawAlways, kScreenWidth, kScreenHeight, 0);
        if (cSprite* sprite = WindowSprite(Window(i))) sprite->SetEdgeOffsets(0, 0, -2, 0);
    }
    for (int32_t i = 0; i < kCutCount; ++i) {
        const sCutRow& row = kCuts[static_cast<size_t>(i)];
        cSlash& cut = mSlashes[static_cast<size_t>(i)];
        // Needs the window ids filled in above. The arrow windows are not in cut order: cut 1 uses
        // window 5 and cut 2 uses window 3.
        cut.SetCutQuad(row.x, row.y, frame(row.frame), row.vertical, row.reversed, Window(row.arrowWindow));
        cut.Setup(row.from, row.to);
    }

    if (const cGenericPlayerMiniGameTask* task = Task()) {
        mGoodsId = static_cast<uint16_t>(task->Param(0));
        mAmount = static_cast<uint16_t>(task->Param(1));
        mPictureVariant = task->Param(2) != 0 ? 1 : 0;
        mGoodsKind = KindOfGoods(mGoodsId);
    } else {
        // Without a task there are no goods, so the game can still be played through and ends with
        // the text for an empty find.
        mGoodsId = 0;
        mAmount = 0;
        mPictureVariant = 1;
        mGoodsKind = kKindNone;
    }
    if (mGoodsKind != kKindNone) {
        const sGoodsPicture& picture = kGoodsPictures[static_cast<size_t>(mGoodsKind)][mPictureVariant];
        const uint8_t button = AddSpriteWindow(frame(picture.buttonFrame), picture.x, picture.y, kDrawAlways,
                                               kScreenWidth, kScreenHeight, 0);
        // The glow sits around the button. For kind 0 and variant 1 the button is frame 13 at
        // (760, 164) and the glow is frame 14 at (740, 146).
        const uint8_t glow = AddSpriteWindow(frame(picture.buttonFrame + 1), picture.x - 20, picture.y - 18,
                                             kDrawAlways, kScreenWidth, kScreenHeight, 0);
        cWnd* buttonWindow = button != 0 ? GetChildById(button) : nullptr;
        cWnd* glowWindow = glow != 0 ? GetChildById(glow) : nullptr;
        if (cSprite* sprite = WindowSprite(buttonWindow)) sprite->SetLayer(kGoodsLayer, true);
        if (cSprite* sprite = WindowSprite(glowWindow)) sprite->SetLayer(kGoodsLayer, true);
        mGoodsButton.SetWindows(buttonWindow, glowWindow);
        mGoodsButton.SetGlow(false);
    }

    const int32_t voice = AudioEngine().PlaySound(kCutSound, 0, kCutSoundPriority, 1, 0, kCentrePan, 0, nullptr);
    // Negative results and numbers from 255 up are folded into kNoSound, so the rest of the class
    // has a single value to test.
    mCutSound = voice >= 0 && voice < kNoSound ? voice : kNoSound;
    const uint16_t opening = mGoodsId == kSpecialGoods ? kTextOpeningSpecial : kTextOpening;
    // Under the bars of a cut-scene the help box would be hidden; the
    // objective line shows instead.
    if (LetterboxShowing()) {
        PrintObjective(opening, 0, false, true);
    } else {
        ShowHelpTextWithCallback(opening, 0, false, false, 1, 2);
    }
    ResetSlashes();
    // Has to be read before the bars are sent away on the next line, since DeInit uses it to
    // decide whether they come back.
    mLetterboxWasOn = LetterboxShowing() ? 1 : 0;
    if (cPlayer* player = PlayerTable().Current()) player->CamManager().SetLetterbox(0, -1);
    return made;
}

void cDrugVanSlashApp::ResetSlashes() {
    for (int32_t i = 0; i < kWindowCount; ++i) {
        const sWindowRow& row = kWindows[static_cast<size_t>(i)];
        cWnd* window = Window(i);
        if (window == nullptr) continue;
        window->SetPosition(row.x, row.y);
        if (cSprite* sprite = WindowSprite(window)) {
            sprite->SetVisible(row.shown);
            sprite->SetLayer(row.layer, true);
        }
    }
    for (int32_t i = 0; i < kCutCount; ++i) {
        mSlashes[static_cast<size_t>(i)].Setup(kCuts[static_cast<size_t>(i)].from, kCuts[static_cast<size_t>(i)].to);
    }
    // Each motion is a curve (a * t + b) * t + c over its frame counter. The first moves 3.3 a
    // frame for 10 frames, from x 694 to 727, which is where the second starts; the second adds
    // 0.5 * t * t to y, a drop that speeds up.
    mPanelMotion[0] = {{0.0f, 0.0f}, {3.3f, 0.0f}, {694.0f, 83.0f}, 10, 0};
    mPanelMotion[1] = {{0.0f, 0.5f}, {0.0f, 0.0f}, {727.0f, 83.0f}, 30, 0};
    mState = kCutting;
    mCurrentSlash = 0;
    mPanelSegment = 0;
    cSlash& first = mSlashes[0];
    if (cSprite* arrow = WindowSprite(first.Arrow())) {
        arrow->SetVisible(true);
        arrow->SetAlpha(1.0f);
    }
    first.Stroke().Reset();
}

// A stick within kStickCentre of the middle on y counts as a sideways push, and anything else as
// an upright one. Cuts with a slash vector of exactly 0 in x are the upright ones: cut 0 is (0,
// -281) and needs y below -3604. Cut 1 is (283, 46), counts as sideways despite its slant and
// needs x above 3604.
bool cDrugVanSlashApp::StickPushes(const cSlash& cut) const {
    const GameControllerState& pad = GetGameControllerState();
    const sPointF s = cut.SlashVector();
    const int32_t x = pad.leftStickX;
    const int32_t y = pad.leftStickY;
    if (y >= -kStickCentre && y <= kStickCentre) {
        return s.x != 0.0f && ((x < -kStickPush && s.x < 0.0f) || (x > kStickPush && s.x > 0.0f));
    }
    return s.x == 0.0f && ((y < -kStickPush && s.y < 0.0f) || (y > kStickPush && s.y > 0.0f));
}

void cDrugVanSlashApp::MovePanel(sPointF at) {
    if (cWnd* panel = Window(0)) panel->SetPosition(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
}

void cDrugVanSlashApp::StepCutting() {
    cSlash& cut = mSlashes[static_cast<size_t>(mCurrentSlash)];
    if (StickPushes(cut)) {
        auto& amount = cut.Amount();
        // The clamp makes the last step land on the length exactly: 280 + 5 on a cut of 281 stops
        // at 281, which is what Update compares against.
        amount.SetRawValue(std::clamp(amount.GetValue() + kStickCutStep, amount.Minimum(), amount.Maximum()));
    }
    if (!cut.Update(mCutSound)) return;
    if (cSprite* arrow = WindowSprite(cut.Arrow())) arrow->SetVisible(false);
    ++mCurrentSlash;
    // After the last cut mCurrentSlash is one past the array, so this branch must return before
    // the next cut is looked up. The new state keeps StepCutting from running again.
    if (mCurrentSlash == kCutCount) {
        const sMotion& slide = mPanelMotion[0];
        MovePanel(slide.At(static_cast<float>(slide.counter)));
        // On the arrow layer the panel falls under the mask that DrawPost writes, so it shows only
        // inside that band.
        if (cSprite* panel = WindowSprite(Window(0))) panel->SetLayer(kArrowLayer, true);
        PlaySoundEffect(kPanelDropSound, kCutVolume);
        mState = kPanelFalling;
        if (mCutSound != kNoSound) {
            AudioEngine().StopVoice(mCutSound, true);
            // Cleared together with the stop, so DeInit does not stop the same voice number a
            // second time.
            mCutSound = kNoSound;
        }
        return;
    }
    cSlash& next = mSlashes[static_cast<size_t>(mCurrentSlash)];
    if (cSprite* arrow = WindowSprite(next.Arrow())) {
        arrow->SetVisible(true);
        arrow->SetAlpha(1.0f);
    }
    next.Stroke().Reset();
}

// Takes 40 calls: 10 for the slide and 30 for the drop. On the tenth call the segment changes at
// once, so the panel is placed at (727, 83), the start of the drop. The last place shown is frame
// 29 of the drop, y 503; the next call hides the panel.
void cDrugVanSlashApp::StepPanel() {
    sMotion& motion = mPanelMotion[mPanelSegment];
    const bool reached = motion.counter + 1 >= motion.frames;
    motion.counter = std::min(motion.counter + 1, motion.frames);
    if (reached) {
        ++mPanelSegment;
        if (mPanelSegment == 2) {
            if (cSprite* panel = WindowSprite(Window(0))) panel->SetVisible(false);
            if (mGoodsKind == kKindNone) {
                ShowResult();
                mState = kResultText;
            } else {
                mGoodsButton.SetGlow(true);
                mState = kWaitingForTap;
            }
        }
    }
    // Once both motions are done mPanelSegment is 2, which would index past the array.
    if (mPanelSegment <= 1) {
        const sMotion& now = mPanelMotion[mPanelSegment];
        MovePanel(now.At(static_cast<float>(now.counter)));
    }
}

void cDrugVanSlashApp::Update() {
    switch (mState) {
        case kCutting: StepCutting(); break;
        case kPanelFalling: StepPanel(); break;
        case kWaitingForTap: {
            const cPlayer* player = PlayerTable().Current();
            const cMainPad* pad = player != nullptr ? cMainPad::Get(player->PadIndex()) : nullptr;
            const bool pressed = pad != nullptr && (pad->State().justPressed & kPadButton0) != 0;
            // The button is asked first, so its Update runs every waiting frame, even on the one
            // where the pad decides.
            if (mGoodsButton.Update() || pressed) {
                ShowResult();
                mState = kResultText;
            }
            break;
        }
        case kResultText:
            if (mResultText.Update()) {
                if (cGenericPlayerMiniGameTask* task = Task()) task->FireCallback();
                mFinished = 1;
            }
            break;
        default: break;
    }
    cPdaApp::Update();
}

void cDrugVanSlashApp::StoreGoods() {
    cTradeMgr& trade = TradeMgr();
    const sTradeList& carried = trade.GetTradeListA();
    // Worked out in signed numbers, because a list holding more than its capacity gives a negative
    // room that SplitGoods has to see.
    const int32_t free = static_cast<int32_t>(carried.capacity) - static_cast<int32_t>(carried.usedSpace);
    const sSplit split = SplitGoods(free, mAmount);
    trade.AdjustCarried(mGoodsId, split.toA, 0);
    if (split.toB != 0) trade.AdjustStored(mGoodsId, split.toB, 0);
}

// Picks the text by kind: nothing found, the special goods, or an amount with a name. Only the
// last stores anything, and its text gives the whole amount found, including what spilled into the
// second list. Goods ids double as text ids, which is why mGoodsId and kSpecialGoods go straight
// to GetEntry.
void cDrugVanSlashApp::ShowResult() {
    ClearHelp();
    const cTextTable* table = GetMainTextTable();
    const uint16_t* text = nullptr;
    if (mGoodsKind == kKindNone) {
        text = cTextTable::GetEntry(table, kTextNothing);
    } else if (mGoodsKind == 3) {
        text = cTextTable::GetEntry(table, kSpecialGoods);
        mResultText.SetHoldFrames(kSpecialHoldFrames);
    } else {
        StoreGoods();
        const uint16_t amount = mAmount;
        text = cTextTable::Format(table, kTextFound,
                                  {sTextArgument::Number(&amount),
                                   sTextArgument::Text(cTextTable::GetEntry(table, mGoodsId))});
    }
    const uint8_t id =
        text != nullptr ? AddTextWindow(text, kResultFont, 0, 0, kDrawAlways, kScreenWidth, kScreenHeight, 1, 0) : 0;
    cWnd* window = id != 0 ? GetChildById(id) : nullptr;
    mResultText.ShowCentred(window, true);
    mResultText.SetLayer(kResultLayer);
    // Started even when there was no text and so no window, since the result state waits on this
    // helper's Update.
    mResultText.Start();
}

void cDrugVanSlashApp::Draw(int32_t pass) {
    const sWndPoint slide = SlideCurrent();
    if (pass == 1) {
        // The cut quads live in a space where y grows upwards, so the slide's y is turned round
        // for them but not for the result text.
        for (const cSlash& cut : mSlashes) cut.DrawCut(static_cast<float>(slide.x), static_cast<float>(-slide.y));
    }
    mResultText.Draw(pass, slide.x, slide.y);
}

void cDrugVanSlashApp::DrawPost(int32_t layer) {
    if (layer != kArrowLayer) return;
    WriteDepthMask(kMaskQuad);
}

void cDrugVanSlashApp::DeInit() {
    cPlayer* player = PlayerTable().Current();
    // The camera back behind the player, or his vehicle when he sits in one.
    if (player != nullptr) player->CamManager().FollowTarget(player, 1, false, 0, false, false);
    mSprites.Release();
    if (mCutSound != kNoSound) {
        AudioEngine().StopVoice(mCutSound, true);
        mCutSound = kNoSound;
    }
    LeaveFrame();
    cMiniGameApp::DeInit();
    // Comes after the base has closed down, and brings the bars back only if they were up when
    // Init ran.
    if (player != nullptr) player->CamManager().SetLetterbox(mLetterboxWasOn != 0 ? 1 : 0, -1);
}

}  // namespace Gui

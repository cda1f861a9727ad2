/*
 * Shows the mailbox as a scrolling list of text windows and opens the selected mail below it. Init
 * takes the mail count and builds the list; moving the selection either recolours the lines or,
 * when the list must scroll, rebuilds them. Pad and tap events arrive through static handlers,
 * which look up the current screen and call MoveSelection, TapLine or OpenMail. OpenMail shows the
 * texts, clears the unread flag and then settles which mission the mail unlocks.
 */
#include "gui/worldapps/EmailApp.h"

#include <algorithm>

#include "engine/core/ScriptMail.h"
#include "engine/foundation/Seam.h"
#include "engine/renderer/SpriteManager.h"
#include "engine/renderer/TextTable.h"
#include "gui/pda/Pda.h"
#include "gui/pda/TaskBar.h"
#include "gui/window/SpriteWindow.h"
#include "gui/worldapps/EmailStore.h"

namespace Gui {

namespace {

constexpr int32_t kFont = 0;
constexpr int32_t kListX = 40;
constexpr int32_t kListY = 64;
constexpr int32_t kLineHeight = 24;
constexpr int32_t kLineWidth = 400;
// Six list lines of 24 pixels from y 64 end at 208, so the subject starts at 216 and the body at
// 240.
constexpr int32_t kSubjectY = kListY + cEmailApp::kListLines * kLineHeight + 8;
constexpr int32_t kBodyY = kSubjectY + kLineHeight;
constexpr int32_t kBodyHeight = 80;
constexpr float kSelectedAlpha = 1.0f;
constexpr float kPlainAlpha = 0.6f;
// The mails' texts are ids of the e-mail table; the screen brings the
// table along when nothing has loaded it.
constexpr const char* kEmailTable = "EMAIL";

const uint16_t* EmailText(uint16_t id) { return cTextTable::GetEntry(GetEmailTextTable(), id); }

// A mail's sender is a main text id: the story contact's name, a generic
// sender's or a dealer's.
const uint16_t* SenderName(uint16_t id) { return cTextTable::GetEntry(GetMainTextTable(), id); }

const uint16_t kSeparator[] = {u':', u' ', 0};

}  // namespace

bool cEmailApp::Init() {
    // The result is only passed on at the end; the rest of the setup runs whether or not the base
    // screen succeeded.
    const bool made = cFrontendScreen::Init();
    // Has to come before BuildList, which reads the subjects from this table.
    if (GetEmailTextTable() == nullptr) LoadEmailText(kEmailTable);
    // The player is looking at the mailbox now.
    GetEmailStore().ClearNewMail();
    Pda().ClearNewMailNotice();
    // The count is taken once here, so a mail that arrives while the screen is open is not listed
    // until the next Init.
    mMailCount = static_cast<int32_t>(cProgressRecord::GetEmailCount());
    mSelection = mMailCount > 0 ? 0 : kNoMail;
    mFirstListed = 0;
    mOpened = kNoMail;
    mMission = kNoMailMission;
    BuildList();
    SetCallback(kGuiEventPadUp, &cEmailApp::OnUp);
    SetCallback(kGuiEventPadUp + 1, &cEmailApp::OnDown);
    SetCallback(kGuiEventPadAccept, &cEmailApp::OnAccept);
    return made;
}

void cEmailApp::DeInit() {
    // The base screen is taken down first, so the closed callback runs after that.
    cFrontendScreen::DeInit();
    GetEmailStore().FireClosedCallback();
}

const uint16_t* cEmailApp::ListLine(int32_t line) const {
    if (line < 0 || line >= kListLines || mFirstListed + line >= mMailCount) return nullptr;
    return mLines[static_cast<size_t>(line)].data();
}

void cEmailApp::BuildList() {
    for (int32_t line = 0; line < kListLines; ++line) {
        uint8_t& id = mLineIds[static_cast<size_t>(line)];
        // The old window goes before its line buffer is rewritten, since a cWnd keeps its text by
        // pointer. Id 0 marks a line without a window.
        if (id != 0) RemoveChildById(id);
        id = 0;
        const int32_t n = mFirstListed + line;
        // Goes on instead of stopping, so that the windows of the remaining lines are removed as
        // well.
        if (n >= mMailCount) continue;
        const sEmail mail = cProgressRecord::GetEmail(static_cast<uint32_t>(n));
        tLine& text = mLines[static_cast<size_t>(line)];
        // An empty string to append to, for a mail whose sender has no text.
        text[0] = 0;
        if (const uint16_t* sender = SenderName(mail.first)) {
            WideStrCopy(text, sender, text.size());
            WideStrAppend(text, kSeparator, text.size());
        }
        if (const uint16_t* subject = EmailText(mail.second)) WideStrAppend(text, subject, text.size());
        id = AddTextWindow(text.data(), kFont, kListX, kListY + line * kLineHeight, 0, kLineWidth, kLineHeight, 0, 0);
        if (cWnd* window = id != 0 ? GetChildById(id) : nullptr) window->SetCallback(kGuiEventClick, &cEmailApp::OnLine);
    }
    HighlightSelection();
}

void cEmailApp::HighlightSelection() {
    for (int32_t line = 0; line < kListLines; ++line) {
        auto* window = dynamic_cast<cSpriteWindow*>(GetChildById(mLineIds[static_cast<size_t>(line)]));
        if (cSprite* sprite = window != nullptr ? window->GetSprite() : nullptr) {
            // With an empty mailbox the selection is -1, which matches no line.
            sprite->SetAlpha(mFirstListed + line == mSelection ? kSelectedAlpha : kPlainAlpha);
        }
    }
}

void cEmailApp::MoveSelection(int32_t step) {
    // Also keeps the modulo below from dividing by zero.
    if (mMailCount == 0) return;
    // The second modulo is for negative results: with 5 mails, stepping -1 from 0 gives -1, then
    // 4.
    mSelection = ((mSelection + step) % mMailCount + mMailCount) % mMailCount;
    const int32_t first = std::clamp(mFirstListed, mSelection - kListLines + 1, mSelection);
    if (first != mFirstListed) {
        mFirstListed = first;
        BuildList();
        return;
    }
    HighlightSelection();
}

void cEmailApp::TapLine(int32_t line) {
    const int32_t n = mFirstListed + line;
    if (line < 0 || line >= kListLines || n >= mMailCount) return;
    // Init selects mail 0, so a first tap on the top line opens it at once.
    if (n == mSelection) {
        OpenMail(n);
        return;
    }
    mSelection = n;
    HighlightSelection();
}

bool cEmailApp::OpenMail(int32_t n) {
    // The mailbox may have changed under the screen (a script removed a
    // mail): only a mail that is there opens.
    if (n < 0 || n >= mMailCount || static_cast<uint32_t>(n) >= cProgressRecord::GetEmailCount()) return false;
    // A copy, so the ids used further down stay those of this mail even if the read callback
    // changes the mailbox.
    const sEmail mail = cProgressRecord::GetEmail(static_cast<uint32_t>(n));
    mSelection = n;
    mOpened = n;
    mSubject = EmailText(mail.second);
    mBody = EmailText(mail.third);
    ShowOpened();
    HighlightSelection();
    Pda().SetOpenedEmailId(n);
    if ((mail.flags & kEmailUnread) != 0) {
        // Clears the unread bit alone and keeps the other flags. Opening the mail again skips this
        // block, so the read callback is not fired for it.
        cProgressRecord::SetEmailFlags(static_cast<uint32_t>(n), static_cast<uint8_t>(mail.flags & ~kEmailUnread));
        TaskBar().AddUnreadMail(0);
        GetEmailStore().FireReadCallback();
    }
    // Set before the early returns, so the mail without a lookup and a done mission's mail both
    // leave no mission.
    mMission = kNoMailMission;
    if (mail.third == kNoLookupBody && mail.second == kNoLookupSubject) return true;
    // Before the main script has its e-mail manager no mail unlocks any.
    const int32_t mission = cSeam<iScriptMail>::Get().UnlockMission(mail.third, mail.second);
    // A done mission's mail is only read again.
    if (mission > kTriggerMailMission && cProgressRecord::IsMissionPassed(static_cast<uint32_t>(mission))) {
        return true;
    }
    mMission = mission;
    return true;
}

void cEmailApp::ShowOpened() {
    if (mSubjectId != 0) RemoveChildById(mSubjectId);
    if (mBodyId != 0) RemoveChildById(mBodyId);
    // A missing text leaves id 0, so the next call has nothing to remove for it.
    mSubjectId = mSubject != nullptr ? AddTextWindow(mSubject, kFont, kListX, kSubjectY, 0, kLineWidth, kLineHeight, 0, 0) : 0;
    mBodyId = mBody != nullptr ? AddTextWindow(mBody, kFont, kListX, kBodyY, 0, kLineWidth, kBodyHeight, 0, 0) : 0;
}

void cEmailApp::OnUp(GuiEvent* /*event*/) {
    // The callback is a plain function without a screen pointer, so the screen is found through
    // the PDA. The cast gives null when another app is current, and the event is dropped.
    if (auto* screen = dynamic_cast<cEmailApp*>(Pda().GetCurrentApp())) screen->MoveSelection(-1);
}

void cEmailApp::OnDown(GuiEvent* /*event*/) {
    if (auto* screen = dynamic_cast<cEmailApp*>(Pda().GetCurrentApp())) screen->MoveSelection(1);
}

void cEmailApp::OnAccept(GuiEvent* /*event*/) {
    // With no mails the selection is -1, which OpenMail refuses.
    if (auto* screen = dynamic_cast<cEmailApp*>(Pda().GetCurrentApp())) screen->OpenMail(screen->mSelection);
}

void cEmailApp::OnLine(GuiEvent* event) {
    auto* screen = dynamic_cast<cEmailApp*>(Pda().GetCurrentApp());
    if (screen == nullptr || event == nullptr || event->sender == nullptr) return;
    for (int32_t line = 0; line < kListLines; ++line) {
        const uint8_t id = screen->mLineIds[static_cast<size_t>(line)];
        // Line windows are recreated on every rebuild, so the sender is matched against the
        // current ids.
        if (id != 0 && screen->GetChildById(id) == event->sender) {
            screen->TapLine(line);
            return;
        }
    }
}

}  // namespace Gui

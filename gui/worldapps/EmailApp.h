#pragma once
// The e-mail screen: the mailbox's mails as lines of sender and subject,
// and the opened mail's subject and body. Opening a mail marks it read,
// tells the scripts (the store's read callback) and looks up the mission
// it unlocks; leaving the screen fires the store's closed callback.

#include <array>
#include <cstdint>

#include "engine/core/ProgressRecord.h"
#include "gui/frontend/FrontendScreen.h"

namespace Gui {

class cEmailApp final : public cFrontendScreen {
public:
    static constexpr int32_t kAppId = 34;
    static constexpr uint32_t kTitleText = 70;
    // The lines the list has room for under the header; later mails are
    // reached by moving the selection, which scrolls the list.
    static constexpr int32_t kListLines = 6;
    static constexpr size_t kLineUnits = 96;
    // The one mail whose unlock mission is never asked for.
    static constexpr uint16_t kNoLookupBody = 1334;
    static constexpr uint16_t kNoLookupSubject = 1383;
    static constexpr int32_t kNoMail = -1;

    cEmailApp() : cFrontendScreen(kAppId, kTitleText) {}

    bool Init() override;
    // The closed callback fires.
    void DeInit() override;

    int32_t MailCount() const { return mMailCount; }
    int32_t Selection() const { return mSelection; }
    // The sender and subject line of the listed line; null past the list.
    const uint16_t* ListLine(int32_t line) const;
    uint8_t LineWindowId(int32_t line) const {
        return line >= 0 && line < kListLines ? mLineIds[static_cast<size_t>(line)] : 0;
    }

    // Opens the mailbox's mail n: shows its subject and body, marks it
    // read and looks up its mission. False for an index past the mailbox.
    bool OpenMail(int32_t n);
    int32_t OpenedMail() const { return mOpened; }
    const uint16_t* OpenedSubject() const { return mSubject; }
    const uint16_t* OpenedBody() const { return mBody; }
    // The mission the opened mail unlocks and that is still to be done: 0
    // for a trigger mail; -1 for none, for a mail of no mission and for a
    // done one.
    int32_t OpenedMission() const { return mMission; }

    // Wraps round the mailbox.
    void MoveSelection(int32_t step);
    // A tap on a listed line: selects its mail, or opens it when it is the
    // selected one.
    void TapLine(int32_t line);

    static void OnUp(GuiEvent* event);
    static void OnDown(GuiEvent* event);
    static void OnAccept(GuiEvent* event);
    static void OnLine(GuiEvent* event);

private:
    using tLine = std::array<uint16_t, kLineUnits>;
    void BuildList();
    void ShowOpened();
    void HighlightSelection();

    std::array<tLine, kListLines> mLines{};
    std::array<uint8_t, kListLines> mLineIds{};
    uint8_t mSubjectId = 0;
    uint8_t mBodyId = 0;
    int32_t mMailCount = 0;
    int32_t mSelection = kNoMail;
    int32_t mFirstListed = 0;
    int32_t mOpened = kNoMail;
    int32_t mMission = -1;
    const uint16_t* mSubject = nullptr;
    const uint16_t* mBody = nullptr;
};

}  // namespace Gui

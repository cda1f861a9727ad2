#pragma once
// The HUD's two text elements and the layout that stacks them: the
// objective text above the help text. Built on first use (the script HUD
// text module builds them at program start) and destroyed at exit.

#include "gui/hud/DynamicHudLayout.h"
#include "gui/hud/HelpTextBox.h"
#include "gui/hud/ObjectiveText.h"
#include "script/runtime/HudTextBoxes.h"

Gui::cObjectiveText& TheObjectiveText();
Gui::cHelpText_DynamicHudElement& TheHelpText();

// The two boxes and their layout as the scripts ask for them.
class cHudTextBoxAnswers final : public iHudTextBoxes {
public:
    void Build() override;
    void Reset() override;
    void UpdateLayout(bool paused) override;
    void RequestLayoutMode(int32_t horizontal, int32_t vertical) override;

    void AddObjective(const uint16_t* text, int32_t font, int32_t duration, bool clearFirst,
                      const sHudTextBand* band) override;
    void ClearObjective() override;
    void RemoveObjective(const uint16_t* text) override;
    void ClearAllObjectives() override;
    const uint16_t* CurrentObjective() const override;
    int32_t ObjectiveVerticalMode() const override;

    void AddHelp(const uint16_t* text, int32_t duration, bool toFront, bool replace,
                 std::shared_ptr<cPersistentCallBack_Base> callback) override;
    void ShowIconHelp(const uint16_t* text, int32_t font, int32_t frames, int32_t icon) override;
    void ClearHelp() override;
    void ClearHelpText(const uint16_t* text) override;
    void ClearAllHelp() override;
    bool ShowsHelp(const uint16_t* text) const override;
    bool RestartCurrentHelp() override;
    bool IsHelpShowing() const override;
    bool WasHelpDismissed() const override;
    void VisitHelpCallbacks(iHelpCallbackVisitor& visitor) const override;
};

/*
 * Records what is sent to the HUD's text boxes in two public vectors that a test can read. Nothing
 * counts time here: durations are only stored, so a help stays until ClearHelp, ClearAllHelp or a
 * replacing AddHelp removes it.
 */
#pragma once
// The HUD's text boxes as the scripts see them, in place while it lives:
// the objectives and helps given, in order, as copies of their texts. The
// first help held is the one shown.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/Seam.h"
#include "script/runtime/HudTextBoxes.h"

class cHudTextBoxesDouble final : public iHudTextBoxes {
public:
    struct sObjective {
        std::u16string text;
        int32_t duration = 0;
        bool banded = false;
    };
    struct sHelp {
        std::u16string text;
        int32_t duration = 0;
        std::shared_ptr<cPersistentCallBack_Base> callback;
    };

    void AddObjective(const uint16_t* text, int32_t /*font*/, int32_t duration, bool clearFirst,
                      const sHudTextBand* band) override {
        if (clearFirst) objectives.clear();
        objectives.push_back({Copy(text), duration, band != nullptr});
    }
    void ClearAllObjectives() override { objectives.clear(); }

    // The toFront flag is ignored, so a new help goes to the back of the queue and is shown at
    // once only if the queue was empty or replace emptied it.
    void AddHelp(const uint16_t* text, int32_t duration, bool /*toFront*/, bool replace,
                 std::shared_ptr<cPersistentCallBack_Base> callback) override {
        if (replace) helps.clear();
        helps.push_back({Copy(text), duration, std::move(callback)});
    }
    // Drops the shown help, which makes the next one the shown one. The check is needed because
    // erasing begin() of an empty vector is undefined.
    void ClearHelp() override {
        if (!helps.empty()) helps.erase(helps.begin());
    }
    void ClearAllHelp() override { helps.clear(); }
    // Compares contents, not addresses, so two helps with equal texts cannot be told apart.
    bool ShowsHelp(const uint16_t* text) const override {
        return text != nullptr && !helps.empty() && helps.front().text == Copy(text);
    }
    bool RestartCurrentHelp() override { return !helps.empty(); }
    bool IsHelpShowing() const override { return !helps.empty(); }
    // The second argument is true for the front help alone, found by its address. If that help has
    // no callback, the others are still visited, all as not shown.
    void VisitHelpCallbacks(iHelpCallbackVisitor& visitor) const override {
        for (const sHelp& help : helps) {
            if (help.callback != nullptr) visitor.Visit(*help.callback, &help == &helps.front());
        }
    }

    static std::u16string Copy(const uint16_t* text) {
        return text != nullptr ? std::u16string(reinterpret_cast<const char16_t*>(text)) : std::u16string();
    }

    std::vector<sObjective> objectives;
    std::vector<sHelp> helps;

private:
    // Declared last, so it registers once the vectors exist and is destroyed before they are.
    cSeamRegistration<iHudTextBoxes> mRegistration{*this};
};

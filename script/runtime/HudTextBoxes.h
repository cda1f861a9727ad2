#pragma once
// The HUD's two text boxes, which live above the scripts: the objective
// text above the help text, and the layout that stacks them. Without the
// HUD wired nothing is shown: no box holds a text, none is dismissed.

#include <cstdint>
#include <memory>

#include "engine/foundation/PersistentCallBack.h"
#include "engine/foundation/Seam.h"

// A place in the layout other than the box's own.
struct sHudTextBand {
    int32_t horizontalMode = 0;
    int32_t verticalMode = 0;
};

class iHelpCallbackVisitor {
public:
    virtual ~iHelpCallbackVisitor() = default;
    // shown for the help shown, else a queued one's.
    virtual void Visit(const cPersistentCallBack_Base& /*callback*/, bool /*shown*/) {}
};

class iHudTextBoxes {
public:
    virtual ~iHudTextBoxes() = default;

    // Both boxes and the layout over them, built at program start.
    virtual void Build() {}
    // Both boxes empty; the layout starts afresh.
    virtual void Reset() {}
    // Once a frame, paused too.
    virtual void UpdateLayout(bool /*paused*/) {}
    virtual void RequestLayoutMode(int32_t /*horizontal*/, int32_t /*vertical*/) {}

    // band null for the box's own place; a banded text ignores the
    // layout's fade.
    virtual void AddObjective(const uint16_t* /*text*/, int32_t /*font*/, int32_t /*duration*/, bool /*clearFirst*/,
                              const sHudTextBand* /*band*/) {}
    // The objective shown goes, else the next queued.
    virtual void ClearObjective() {}
    // Every copy of text; null empties the box.
    virtual void RemoveObjective(const uint16_t* /*text*/) {}
    virtual void ClearAllObjectives() {}
    // The objective shown, else the next queued; null for none.
    virtual const uint16_t* CurrentObjective() const { return nullptr; }
    virtual int32_t ObjectiveVerticalMode() const { return 0; }

    virtual void AddHelp(const uint16_t* /*text*/, int32_t /*duration*/, bool /*toFront*/, bool /*replace*/,
                         std::shared_ptr<cPersistentCallBack_Base> /*callback*/) {}
    // The box emptied for text alone, with icon at its left, ignoring the
    // layout's fade.
    virtual void ShowIconHelp(const uint16_t* /*text*/, int32_t /*font*/, int32_t /*frames*/, int32_t /*icon*/) {}
    // The help shown goes, else the next queued.
    virtual void ClearHelp() {}
    // The help shown if it is text, else every queued copy of text.
    virtual void ClearHelpText(const uint16_t* /*text*/) {}
    virtual void ClearAllHelp() {}
    // The help shown is text or, when the shown one is finishing, the next
    // queued is.
    virtual bool ShowsHelp(const uint16_t* /*text*/) const { return false; }
    // The help shown starts its time again; false with none shown.
    virtual bool RestartCurrentHelp() { return false; }
    virtual bool IsHelpShowing() const { return false; }
    virtual bool WasHelpDismissed() const { return false; }
    // The callbacks the box holds: the shown help's first.
    virtual void VisitHelpCallbacks(iHelpCallbackVisitor& /*visitor*/) const {}
};

inline iHudTextBoxes& HudTextBoxes() { return cSeam<iHudTextBoxes>::Get(); }

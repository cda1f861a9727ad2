#include "engine/renderer/PrintingText.h"

#include <new>

#include "engine/foundation/Pool.h"
#include "engine/foundation/Trace.h"
#include "engine/renderer/Heap2d.h"
#include "engine/renderer/TextBlock.h"

namespace {

cPool gPrintingTextPool;

}  // namespace

void CreatePrintingTextPool() {
    gPrintingTextPool.Create("cPrintingText", kPrintingTextPoolSize, sizeof(cPrintingText));
}

cPool& PrintingTextPool() { return gPrintingTextPool; }

cPrintingText* NewPrintingText(cTextBlock& block, uint16_t* text) {
    void* element = gPrintingTextPool.Alloc();
    if (element == nullptr) {
        Trace("NewPrintingText: no printed-text record free");
        return nullptr;
    }
    auto* printing = new (element) cPrintingText;
    printing->text = text;
    printing->block = &block;
    printing->alignment = block.Alignment();
    block.SetAlignment(0);
    return printing;
}

void ReleasePrintingText(cPrintingText* printing) {
    if (printing == nullptr) return;
    Free2D(printing->text);
    printing->~cPrintingText();
    gPrintingTextPool.Free(printing);
}

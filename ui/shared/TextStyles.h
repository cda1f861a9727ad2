#pragma once
// The two text styles of every screen. Screens are dark: text is white
// unless a style says otherwise.

#include "platform/host/vellum/text/Paragraph.h"

struct T {
    static sTextStyle body() {
        sTextStyle style;
        style.color = 0xFFA8A8A8;
        style.size = 14.0;
        style.weight = 400;
        style.lineHeight = 1.3;
        return style;
    }
    static sTextStyle heading() {
        sTextStyle style;
        style.color = 0xFFFFFFFF;
        style.size = 24.0;
        style.weight = 700;
        style.lineHeight = 1.0;
        return style;
    }
};

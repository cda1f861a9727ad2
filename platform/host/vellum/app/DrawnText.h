#pragma once
// Finding a control by the text it shows, as a person looking at the screen
// would: for tooling that drives a UI through its pointer path (headless
// runs, tests end to end), which knows what a screen says but not how it is
// laid out.

#include <optional>
#include <string_view>

#include "platform/host/vellum/app/Node.h"

// Where, in the root's space, a text that reads `text` shows and a pointer
// reaches it: the part of the text inside every box around it (what a
// pointer can reach; clips and scroll views cut at their boxes), in a
// subtree that is not faded out entirely, and at whose centre a pointer
// going down lands on the text itself, so neither something drawn over it
// nor a subtree that lets pointers through hides it. A text reads what all
// its spans say, without the white space around it; so does `text`, and an
// empty one finds nothing. The topmost such text when several are; none
// when no text is. The tree must be laid out.
std::optional<sRect> FindDrawnText(cNode& root, std::string_view text);

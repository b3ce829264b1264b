// The change entry of the review screen: the change box over the list, the
// deletion of a name (Ctrl+F10) and the new text of a name (Enter), which
// leaves it alone, changes it in place or merges it into a name that already
// has that text.
#pragma once

#include <cstdint>
#include <string_view>

#include "datafiles/change_list.h"
#include "names/name_table.h"
#include "review/decisions.h"
#include "textui/keys.h"

// Acts on the name at `position` (1 to size) for `key` (keys::enter or
// keys::ctrlF10). Draws the change box on rows 10-15, columns 25-55 with the
// cursor hidden. Ctrl+F10 writes "Deleting name" blinking and records a
// deletion; Enter reads a text of at most 17 characters (a whole name) with editLine at row
// 14 and, by that text, changes nothing (empty), changes the name in place,
// or records a merge into the equal name scanForName finds. A deletion or
// merge appends one record (the position's change source, the target's
// NameNumber or 0) and turns the sign of the name's count. Each is decided
// through `model`, which notes it (decisions.h); an empty text, or the name's
// own text exactly as it stands, is no decision. Leaves the colours light
// grey on blue; the caller redraws the page.
void editName(DecisionModel& model, std::int16_t position, KeyCode key);

// The position j of a name equal to `text` (case ignored), scanning from
// `position` forward (j rising to size) or backward (j falling to 1), or 0
// when there is none. The scan stops with 0 at the first name that `text`
// sorts before (forward) or after (backward), and at the end of the table.
// Reads names only.
// With `number` given, the NameNumber of the name found goes there.
std::int16_t scanForName(NameTable& table, std::string_view text, std::int16_t position,
                         bool forward, std::int16_t* number = nullptr);

// The review screen: every name of the alphabetized NameTable with its
// ReferenceCount, 80 a page in four columns, a highlight moved with the arrow
// keys, paging with Home, End, Page Up and Page Down, finding a name (F3) or
// the next that sounds alike (F4), the actions on the highlighted name
// (Enter, Ctrl+F10) handed to the change entry, merging every equal spelling
// into it (F2), taking back the latest decision (F9), and the key bar on
// row 25 under every page drawn.
#pragma once

#include "datafiles/change_list.h"
#include "names/name_table.h"
#include "review/decisions.h"

// Shows the names from position 1 on a screen the caller has just cleared in
// light grey on blue, and reads keys (waitKey) until Esc. Enter and Ctrl+F10
// call editName for the highlighted position, which may change name texts,
// turn the sign of counts and append to `changes`; the page is then drawn
// again with the highlight on the same place. F2 merges every name spelled
// exactly like the highlighted one into it (mergeSpellings), beeping like the
// line editor when there is nothing to merge or the highlighted name was
// deleted or merged, and draws the page again as after Enter; the merges are
// one decision. F3 reads a text on row 25 and draws the page from the first
// name that does not sort before it (an empty text redraws the page as it
// was). F4 draws the page from the next name that sounds like the
// highlighted one (nextSoundingAlike), as F3 draws a found name, or beeps and
// draws the page again as after Enter when there is none; it records
// nothing. F9 takes back the latest decision not yet taken back (a deletion, a
// merge or a change in place), or beeps when there is none, and draws the
// page again as after Enter. Returns at once, drawing nothing and reading no
// key, when the table is empty; otherwise leaves the colours light grey on
// blue and the last page on screen. With `mergeDuplicatesFirst` every group
// of equal spellings is merged (mergeDuplicates) before the first page is
// drawn, each group one decision.
// Every decision is made through `model`, whose log holds, at the end, the
// decisions that stand; decisions already in it (taken before the review,
// such as those of a decisions file) can be taken back with F9.
void reviewNames(DecisionModel& model, bool mergeDuplicatesFirst = false);

// The same with a model of its own over `table` and `changes`.
void reviewNames(NameTable& table, ChangeList& changes, bool mergeDuplicatesFirst = false);

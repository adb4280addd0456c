// What a screen reader is told after a key or a click whose change shows nowhere near the
// focus (the tape): a memory chosen, a display mode, the memory changed or recalled, a
// toggle turned on or off. The texts are the user's language.
#pragma once

#include <string>

class TWindow;

// After a control's action (a click, or the key or macro that clicks it); empty when the
// change is heard otherwise (a new line on the tape, a digit's own echo).
std::string ControlConfirmation(int controlId, const TWindow& window);
// After a menu command that turned a mark of its item on or off (wasChecked != isChecked),
// or one of the paper mode's switches: the item and its state.
std::string CommandConfirmation(int commandId, bool wasChecked, bool isChecked);

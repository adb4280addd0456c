/*
 * Turns string numbers into text with LoadString and shows it in a box titled with strError; the
 * other ShowError and BeepAndShowError both end in the ShowError that takes a text.
 */
#include "platform/message_boxes.h"

#include "platform/safe_file.h"
#include "platform/strings.h"

void ShowError(TMessageBoxes& boxes, TWindow* owner, int stringNo, TMsgIcon icon) {
    ShowError(boxes, owner, LoadString(stringNo), icon);
}

void ShowError(TMessageBoxes& boxes, TWindow* owner, const std::string& text, TMsgIcon icon) {
    boxes.MessageBox(owner, text, LoadString(strError), icon, TMsgButtons::Ok);
}

void BeepAndShowError(TMessageBoxes& boxes, TWindow* owner, int stringNo) {
    boxes.Beep(TBeep::Default);
    ShowError(boxes, owner, stringNo);
}

// A why of zero gives an empty detail, so the box shows its message alone.
void ShowSaveError(TMessageBoxes& boxes, TWindow* owner, int stringNo, const std::error_code& why) {
    boxes.MessageBox(owner, LoadString(stringNo), LoadString(strError), TMsgIcon::Stop,
                     TMsgButtons::Ok, why ? SaveFailureReason(why) : std::string());
}

// Dialog templates of the main window, the About box and the two tax dialogs: controls by
// number with their captions and dialog-unit geometry.
#pragma once

#include "platform/resources.h"

const TDialogTemplate& TapewiseTemplate(); // the main window
const TDialogTemplate& AboutTemplate();
const TDialogTemplate& TaxRateTemplate();
const TDialogTemplate& TaxButtonTemplate();

// Controls that nothing addresses (labels, the About icon).
constexpr int idStatic = -1;
// The edit field of both tax dialogs.
constexpr int idTaxEdit = 101;

// Characters the text boxes of the main window take.
constexpr int TitleBoxLimit = 127;
constexpr int PasteFieldLimit = 15;

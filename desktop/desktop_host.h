// What inject and the calculator hand-off need of the main window that owns them.
#pragma once

#include "core/numbers.h"

class TTallyRoll;
class TWindow;

class TDesktopHost {
public:
    virtual ~TDesktopHost() = default;
    virtual TWindow& Window() = 0;
    virtual const TTallyRoll& Roll() = 0;
    // The format the tally's numbers are shown in.
    virtual TNumberFormat NumberFormat() = 0;
    // Index of the selected roll line; -1 for none.
    virtual int SelectedLine() = 0;
    // String stringNo of the program's table in a message box owned by the main window,
    // titled "Error", with the exclamation icon.
    virtual void ShowMessage(int stringNo) = 0;
};

// The two dialogs of a tax key: its rate and its button's name.
#pragma once

#include <string>

class TCalculator;
class TPlatform;
class TWindow;

// Characters the edit field of each dialog takes.
constexpr int TaxRateTextLimit = 12;
constexpr int TaxLegendLimit = 16;

// key: 0, 1, 2 for a, b, c. Both recalculate or relabel whether the user chose Ok or Cancel.
void EditTaxRate(TPlatform& platform, TWindow* owner, TCalculator& calculator, int key);
void EditTaxButtonName(TPlatform& platform, TWindow* owner, TCalculator& calculator, int key);

#include "app/tax_dialogs.h"
#include "core/options.h"

#include "app/settings.h"
#include "app/templates.h"
#include "core/calculator.h"
#include "core/numbers.h"
#include "core/tally_roll.h"
#include "platform/platform.h"
#include "platform/strings.h"

#include <string>

namespace {

std::string KeyLetter(int key) {
    return std::string(1, static_cast<char>('a' + key));
}

class TTaxRateDialog : public TDialogHandler {
public:
    TTaxRateDialog(TMessageBoxes& boxes, int key) : Boxes(boxes), Key(key) {}

    long double NewRate = 0;

    void OnInit(TWindow& dialog) override {
        dialog.SetCaption(LoadString(strTaxRateCaption) + KeyLetter(Key) + "\"");
        dialog.SetTextLimit(idTaxEdit, TaxRateTextLimit);
        dialog.SetText(idTaxEdit, RateText(CoreOptions.TaxRate[Key]));
    }

    void OnControl(int controlId, int notification) override {
        if (controlId == daOk && notification == nfClicked) {
            long double rate = 0;
            if (ParseNumber(Dialog->Text(idTaxEdit), rate, CurrentFormat()) == 0 && rate > 0 &&
                rate < 100) {
                NewRate = rate;
                Dialog->EndDialog(daOk);
            } else {
                BeepAndShowError(Boxes, Dialog, strInvalidTaxRate);
            }
            return;
        }
        TDialogHandler::OnControl(controlId, notification);
    }

private:
    TMessageBoxes& Boxes;
    int Key;
};

class TTaxButtonDialog : public TDialogHandler {
public:
    explicit TTaxButtonDialog(int key) : Key(key) {}

    std::string NewLegend;

    void OnInit(TWindow& dialog) override {
        dialog.SetCaption(LoadString(strTaxButtonCaption) + KeyLetter(Key) +
                          LoadString(strTaxButtonCaptionEnd));
        dialog.SetTextLimit(idTaxEdit, TaxLegendLimit);
        dialog.SetText(idTaxEdit, CoreOptions.TaxLegend[Key]);
    }

    void OnControl(int controlId, int notification) override {
        if (controlId == daOk && notification == nfClicked) NewLegend = Dialog->Text(idTaxEdit);
        TDialogHandler::OnControl(controlId, notification);
    }

private:
    int Key;
};

} // namespace

void EditTaxRate(TPlatform& platform, TWindow* owner, TCalculator& calculator, int key) {
    if (key < 0 || key > 2) return;
    TTaxRateDialog dialog(platform, key);
    if (platform.RunDialog(owner, TaxRateTemplate(), dialog) == daOk)
        CoreOptions.TaxRate[key] = dialog.NewRate;
    calculator.RecalculateAndShow();
}

void EditTaxButtonName(TPlatform& platform, TWindow* owner, TCalculator& calculator, int key) {
    if (key < 0 || key > 2) return;
    TTaxButtonDialog dialog(key);
    if (platform.RunDialog(owner, TaxButtonTemplate(), dialog) == daOk)
        CoreOptions.TaxLegend[key] = dialog.NewLegend;
    calculator.UpdateTaxButtons();
}

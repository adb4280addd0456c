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

// Expects a key from 0 to 2, which the Edit functions check first: 0 gives "a" and 2 gives "c".
std::string KeyLetter(int key) {
    return std::string(1, static_cast<char>('a' + key));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Every point standing between two digits becomes the user's separator: "0.00 and 99.99"
// reads "0,00 and 99,99" where "," is the separator, in any language.
std::string WithSeparator(std::string text, char separator) {
    for (std::size_t i = 1; i + 1 < text.size(); ++i)
        if (text[i] == '.' && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) text[i] = separator;
    return text;
}

// The rate is written with two decimals and more only where it needs them; a rate the
// dialog takes needs no more than two, so what is written is what the user typed.
bool HasAtMostTwoDecimals(long double rate) {
    const std::string text = RateText(rate);
    const std::size_t point = text.find('.');
    return point != std::string::npos && text.size() - point - 1 == 2;
}

class TTaxRateDialog : public TDialogHandler {
public:
    // The rate shown and the format it is read in are copied: the dialog holds nothing of the
    // tally while it runs.
    TTaxRateDialog(TMessageBoxes& boxes, int key, long double rate, TNumberFormat format)
        : Boxes(boxes), Key(key), Rate(rate), Format(format) {}

    long double NewRate = 0;

    void OnInit(TWindow& dialog) override {
        dialog.SetCaption(LoadSentence(snTaxRateCaption, KeyLetter(Key)));
        dialog.SetTextLimit(idTaxEdit, TaxRateTextLimit);
        dialog.SetText(idTaxEdit, WithSeparator(RateText(Rate), Format.DecimalSeparator));
    }

    void OnControl(int controlId, int notification) override {
        if (controlId == daOk && notification == nfClicked) {
            long double rate = 0;
            // A rate of more decimals, read from the settings, stays when Ok takes it unchanged.
            if (ParseNumber(Dialog->Text(idTaxEdit), rate, Format) == 0 && rate > 0 && rate < 100 &&
                (HasAtMostTwoDecimals(rate) || rate == Rate)) {
                NewRate = rate;
                Dialog->EndDialog(daOk);
            } else {
                Boxes.Beep(TBeep::Default);
                ShowError(Boxes, Dialog,
                          WithSeparator(LoadString(strInvalidTaxRate), Format.DecimalSeparator));
            }
            return;
        }
        TDialogHandler::OnControl(controlId, notification);
    }

private:
    TMessageBoxes& Boxes;
    int Key;
    long double Rate;
    TNumberFormat Format;
};

class TTaxButtonDialog : public TDialogHandler {
public:
    TTaxButtonDialog(int key, std::string legend) : Key(key), Legend(std::move(legend)) {}

    std::string NewLegend;

    void OnInit(TWindow& dialog) override {
        dialog.SetCaption(LoadSentence(snTaxButtonCaption, KeyLetter(Key)));
        dialog.SetTextLimit(idTaxEdit, TaxLegendLimit);
        dialog.SetText(idTaxEdit, Legend);
    }

    void OnControl(int controlId, int notification) override {
        // The text is fetched before the base class handles Ok and ends the dialog. There is no
        // check, so an empty name is accepted; it hides the button.
        if (controlId == daOk && notification == nfClicked) NewLegend = Dialog->Text(idTaxEdit);
        TDialogHandler::OnControl(controlId, notification);
    }

private:
    int Key;
    std::string Legend;
};

} // namespace

void EditTaxRate(TPlatform& platform, TWindow* owner, TCalculator& calculator, int key) {
    if (key < 0 || key > 2) return;
    TTaxRateDialog dialog(platform, key, calculator.Options().TaxRate[key], calculator.Format());
    if (platform.RunDialog(owner, TaxRateTemplate(), dialog) == daOk)
        calculator.SetTaxRate(key, dialog.NewRate);
    calculator.RecalculateAndShow();
}

void EditTaxButtonName(TPlatform& platform, TWindow* owner, TCalculator& calculator, int key) {
    if (key < 0 || key > 2) return;
    TTaxButtonDialog dialog(key, calculator.Options().TaxLegend[key]);
    if (platform.RunDialog(owner, TaxButtonTemplate(), dialog) == daOk)
        calculator.SetTaxLegend(key, dialog.NewLegend);
    calculator.UpdateTaxButtons();
}

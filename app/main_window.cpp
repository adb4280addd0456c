#include "app/main_window.h"

#include "app/accelerators.h"
#include "app/command_ids.h"
#include "app/menu_table.h"
#include "app/strings.h"
#include "app/tally_app.h"
#include "app/tax_dialogs.h"
#include "app/templates.h"
#include "core/ids.h"
#include "desktop/calculator_handoff.h"
#include "desktop/clipboard.h"
#include "platform/paths.h"
#include "platform/profile.h"

#include <array>
#include <string_view>

TMainWindow::TMainWindow(TPlatform& platform) : Platform(platform), Calc(*this) {
    // The pin bitmap is a resource the canvas draws by name; nothing to load here.
    // Voice clips: loaded here once sound mode exists.
    QuickView = false;
    MacroRunning = false;
    for (auto& m : Calc.State.Memory)
        m = 0;
    // The macro set is loaded here once macros exist.
    for (bool& used : Calc.State.TaxKeyUsed)
        used = false;
    Calc.State.DisplayText = "0";
    Calc.State.MemoryText = "0";
    TProfileFile profile(SettingsPath()); // read once, for the printer font and the rest
    PrinterFont = LoadPrinterFont(profile);
    // The printer font object is made from PrinterFont here once printing exists.
    Calc.State.Roll = std::make_unique<TTallyRoll>();
    FileName.clear();
    LoadSettings(profile);
}

TMainWindow::~TMainWindow() {
    // Clips and the wave device go first once sound mode exists; fonts and brushes are
    // values; the roll goes with the calculator, the window with its pointer.
    Box.reset();
}

void TMainWindow::Create() {
    Win = Platform.CreateMainWindow(TapewiseTemplate(), &MainMenu(), *this);
    Box = std::make_unique<TTallyListBox>(*Win->List(idRollList));

    // Set-up, in order.
    Win->SetTextLimit(idTitleBox, TitleBoxLimit);
    Win->SetTextLimit(idPasteField, PasteFieldLimit);
    // Clip headers are prepared here once sound mode exists.
    CreateDisplayFont();
    Win->SetControlFont(idMainDisplay, DisplayFontSpec);
    Win->Invalidate(idMainDisplay);
    Calc.ClearKey();
    Calc.UpdateDisplays();
    Win->SetChecked(idModeFirst + 1, true); // "F"
    Win->SetChecked(idMemoryFirst, true);
    Win->SetText(idTitleBox, "");
    TSize x = Win->MeasureText(idRollList, "X");
    RollLineHeight = x.Height;
    RollCharWidth = x.Width;
    if (StoredOnTop) {
        Win->SetAlwaysOnTop(true);
        CheckMenuItem(cmAlwaysOnTop, true);
    }
    if (AutoSubtotal) CheckMenuItem(cmAutoSubtotal, true);
    if (Say.Digits) CheckMenuItem(cmSayDigits, true);
    if (Say.Results) CheckMenuItem(cmSayResults, true);
    if (Say.Operators) CheckMenuItem(cmSayOperators, true);
    if (Say.Macros) CheckMenuItem(cmSayMacros, true);
    Calc.SetDisplayMode(StoredMode);
    // The macro menus are refilled here once macros exist.
    Calc.UpdateTaxButtons();
}

void TMainWindow::Show() {
    Win->Show();
}

// ---- settings

void TMainWindow::LoadSettings(const TProfileFile& profile) {
    std::string a = LoadString(strTaxLegendA), b = LoadString(strTaxLegendB),
                c = LoadString(strTaxLegendC);
    TSettings s = ReadSettings(profile, {a, b, c});
    ColorSet.DisplayBackground = Rgb(0, 0, 0);
    ColorSet.PaperColor = Rgb(255, 255, 255);
    ColorSet.DisplayColor = s.Display;
    ColorSet.PositiveColor = s.Positive;
    ColorSet.NegativeColor = s.Negative;
    ColorSet.EntriesColor = s.Entries;
    ColorSet.CountColor = s.ColorCount;
    CreateColorBrushes();
    StoredMode = s.Mode;
    DisplayEntryCount = s.OptionCount;
    AllSubTotals = s.SubTotals;
    StoredOnTop = s.OnTop;
    AutoSubtotal = s.AutoSub;
    Say = {s.SayDigits, s.SayResults, s.SayOperators, s.SayMacros};
    TaxRate[0] = s.Tax;
    TaxRate[1] = s.Tax2;
    TaxRate[2] = s.Tax3;
    TaxLegend[0] = s.TaxALegend;
    TaxLegend[1] = s.TaxBLegend;
    TaxLegend[2] = s.TaxCLegend;
}

void TMainWindow::SaveSettings() {
    TSettings s;
    s.Display = ColorSet.DisplayColor;
    s.Positive = ColorSet.PositiveColor;
    s.Negative = ColorSet.NegativeColor;
    s.Entries = ColorSet.EntriesColor;
    s.ColorCount = ColorSet.CountColor;
    s.OnTop = Win->IsAlwaysOnTop();
    s.AutoSub = AutoSubtotal;
    s.OptionCount = DisplayEntryCount;
    s.SubTotals = AllSubTotals;
    s.SayDigits = Say.Digits;
    s.SayResults = Say.Results;
    s.SayOperators = Say.Operators;
    s.SayMacros = Say.Macros;
    s.Mode = DisplayMode;
    s.Tax = TaxRate[0];
    s.Tax2 = TaxRate[1];
    s.Tax3 = TaxRate[2];
    // The legends are what the buttons show; a hidden button keeps its last caption.
    for (int i = 0; i < 3; ++i)
        TaxLegend[i] = std::string(CutToCharacters(Win->Text(idTaxA + i), LegendLength));
    s.TaxALegend = TaxLegend[0];
    s.TaxBLegend = TaxLegend[1];
    s.TaxCLegend = TaxLegend[2];
    TProfileFile profile(SettingsPath());
    WriteSettings(profile, s, PrinterFont);
    profile.Save(); // a settings file that cannot be written is not worth a message at exit
}

// ---- colours and fonts

void TMainWindow::ChooseColorFor(TColor TColorSet::*member) {
    TColor color = ColorSet.*member;
    if (!Platform.ChooseColor(Win.get(), color)) return;
    ColorSet.*member = color;
    Win->Invalidate(0);
}

void TMainWindow::ResetColors() {
    ColorSet = TColorSet{};
    CreateColorBrushes();
    Win->Invalidate(0);
}

void TMainWindow::CreateColorBrushes() {
    PaperBrush = ColorSet.PaperColor;
    DisplayBrush = ColorSet.DisplayBackground;
}

void TMainWindow::CreateDisplayFont() {
    TRect area = Win->FormattingRect(idMainDisplay);
    DisplayFontSpec = TFontSpec{"Arial", -area.Height(), 0, false};
    DisplayBrush = ColorSet.DisplayBackground;
}

std::optional<TControlColors> TMainWindow::OnControlColor(int controlId) {
    if (controlId == idMainDisplay || controlId == idMemoryDisplay)
        return TControlColors{ColorSet.DisplayColor, DisplayBrush};
    if (controlId == idRollList) return TControlColors{ColorSet.EntriesColor, PaperBrush};
    return std::nullopt;
}

// ---- menu state, always on top, closing

void TMainWindow::UpdateMenuState() {
    TMenu* menu = Win->Menu();
    menu->Enable(cmSave, !FileName.empty());
    bool lineSelected = Box->List.Selected() >= 1;
    for (int id :
         {cmAmendEntry, cmInsertEntry, cmDeleteEntry, cmCheckEntry, cmIndividualSubtotal, cmNotes})
        menu->Enable(id, lineSelected);
}

void TMainWindow::OnMenuPopup(int position) {
    if (position == mpFile || position == mpEntries) UpdateMenuState();
}

void TMainWindow::ToggleAlwaysOnTop() {
    bool onTop = !Win->IsAlwaysOnTop();
    Win->SetAlwaysOnTop(onTop);
    CheckMenuItem(cmAlwaysOnTop, onTop);
}

bool TMainWindow::CanClose() {
    SaveSettings();
    Win->SetAlwaysOnTop(false);
    // Queued speech is waited for here once sound mode exists.
    return true;
}

// ---- help and About

void TMainWindow::ShowAbout() {
    TDialogHandler about;
    Platform.RunDialog(Win.get(), AboutTemplate(), about);
}

// ---- clipboard

void TMainWindow::CopyResult() {
    std::string text = Win->Text(idMainDisplay);
    if (text.size() > 32) text.resize(32);
    PutClipboardText(Platform, text);
}

void TMainWindow::CopyRoll() {
    Platform.SetCursor(TCursor::Busy);
    PutClipboardText(Platform, RollAsText(*Calc.State.Roll, DisplayEntryCount, AllSubTotals));
    Platform.SetCursor(TCursor::Arrow);
}

void TMainWindow::PasteNumber() {
    Win->PasteInto(idPasteField);
    std::string text = Win->Text(idPasteField);
    long double value = 0;
    if (ParseNumber(text, value) != 0) {
        Platform.MessageBox(Win.get(), LoadString(strClipboardNotNumber), LoadString(strError),
                            TMsgIcon::Exclamation, TMsgButtons::Ok);
        return;
    }
    TCalcState& st = Calc.State;
    if (!st.Roll->Empty() && st.Roll->Last().Op == opEquals) Calc.ClearKey();
    st.DisplayText = text;
    st.EntryState = esTyping;
    Calc.UpdateDisplays();
    if (Say.Digits) SayNumber(text);
}

// ---- roll view

void TMainWindow::RebuildRollView() {
    ::RebuildRollView(*Box, *Calc.State.Roll);
}

int TMainWindow::OnMeasureItem(int controlId, int index, std::uintptr_t itemData) {
    if (controlId != idRollList) return 0;
    return MeasureRollLine(EntryOf(itemData), index, Box ? Box->List.Count() : index + 1);
}

void TMainWindow::OnDrawItem(const TDrawItem& item) {
    if (item.ControlId == idRollList) DrawRollLine(item, Box->List.Count(), ColorSet);
}

void TMainWindow::OnLeftButtonDown(int screenX, int screenY) {
    if (Inject.PickingTarget()) Inject.PickTargetAt(screenX, screenY);
}

void TMainWindow::OnListRightButton(int controlId, bool down) {
    if (controlId == idRollList) Box->RightButton(down);
}

void TMainWindow::OnFocusChange(int controlId, bool gained) {
    if (controlId == idTitleBox) AcceleratorsEnabled = !gained;
}

// ---- command map

void TMainWindow::OnControl(int controlId, int notification) {
    DispatchControl(controlId, notification);
}

void TMainWindow::DispatchControl(int id, int notification) {
    if (id == idRollList) {
        if (notification == nfDoubleClicked) DispatchCommand(cmAmendEntry);
        return;
    }
    if (notification != nfClicked) return;
    if (id >= idDigit0 && id <= idDigit0 + 9) return Calc.DigitButton(id - idDigit0);
    if (id >= idModeFirst && id <= idModeLast)
        return Calc.SetDisplayMode(static_cast<TDisplayMode>(id - idModeFirst));
    if (id >= idMemoryFirst && id <= idMemoryLast) return Calc.SelectMemory(id - idMemoryFirst);
    if (id >= idTaxA && id <= idTaxA + 2) return Calc.TaxKey(id - idTaxA);
    switch (id) {
    case idPoint:
        return Calc.PointKey();
    case idClear:
        return Calc.ClearKey();
    case idClearEntry:
        return Calc.ClearEntryKey();
    case idBackspace:
        return Calc.BackspaceKey();
    case idEquals:
        return Calc.EqualsKey();
    case idAdd:
        return Calc.AddKey();
    case idSubtract:
        return Calc.SubtractKey();
    case idMultiply:
        return Calc.MultiplyKey();
    case idDivide:
        return Calc.DivideKey();
    case idPercent:
        return Calc.PercentKey();
    case idSign:
        return Calc.SignKey();
    case idSqrt:
        return Calc.SqrtKey();
    case idMemorySubtract:
        return Calc.MemorySubtract();
    case idMemoryAdd:
        return Calc.MemoryAdd();
    case idMemoryRecall:
        return Calc.MemoryRecall();
    case idMemoryClear:
        return Calc.MemoryClear();
    // Buttons that run a menu command.
    case idAllSubtotalsButton:
        return DispatchCommand(cmAllSubtotals);
    case idEntryCountButton:
        return DispatchCommand(cmEntryCount);
    case idSubtotalButton:
        return DispatchCommand(cmIndividualSubtotal);
    case idNoteButton:
        return DispatchCommand(cmNotes);
    case idPrintButton:
        return DispatchCommand(cmPrint);
    case idNewButton:
        return DispatchCommand(cmNew);
    case idInjectButton:
        return DispatchCommand(cmInject);
    case idWindowsCalculator:
        return OpenWindowsCalculator(*this, Platform, Platform.Processes());
    default:
        return;
    }
}

void TMainWindow::DispatchCommand(int id) {
    // Keyboard commands that imitate a keypad button: the click's action, then the flash.
    if ((id >= cmDigit0 && id <= cmDigit0 + 9) || id == cmClearEntry ||
        (id >= cmEquals && id <= cmSign)) {
        DispatchControl(id, nfClicked);
        Calc.FlashButton(id);
        return;
    }
    if (id >= cmModeCurrency && id <= cmModeSixPlaces)
        return DispatchControl(idModeFirst + (id - cmModeCurrency), nfClicked);
    switch (id) {
    case cmPoint:
        if (DisplayMode == dmCurrency) return;
        DispatchControl(idPoint, nfClicked);
        Calc.FlashButton(idPoint);
        return;
    case cmClear:
        DispatchControl(idClear, nfClicked);
        Calc.FlashButton(idClear);
        return;
    case cmBackspace:
    case cmMemorySubtract:
    case cmMemoryAdd:
        return DispatchControl(id, nfClicked);
    case cmExit:
        return Win->Close();
    case cmCopyRoll:
        return CopyRoll();
    case cmPaste:
        return PasteNumber();
    case cmCopyResult:
        return CopyResult();
    case cmInject:
        return Inject.InjectResult();
    case cmDefineInjectTarget:
        return Inject.DefineInjectTarget();
    case cmTaxRateA:
    case cmTaxRateB:
    case cmTaxRateC:
        return EditTaxRate(Platform, Win.get(), Calc, id - cmTaxRateA);
    case cmAllSubtotals:
        AllSubTotals = !AllSubTotals;
        return RebuildRollView();
    case cmEntryCount:
        DisplayEntryCount = !DisplayEntryCount;
        return RebuildRollView();
    case cmColorDisplay:
        return ChooseColorFor(&TColorSet::DisplayColor);
    case cmColorEntries:
        return ChooseColorFor(&TColorSet::EntriesColor);
    case cmColorPositive:
        return ChooseColorFor(&TColorSet::PositiveColor);
    case cmColorNegative:
        return ChooseColorFor(&TColorSet::NegativeColor);
    case cmColorCount:
        return ChooseColorFor(&TColorSet::CountColor);
    case cmColorDefault:
        return ResetColors();
    case cmAutoSubtotal:
        return Calc.ToggleAutoSubtotal();
    case cmAlwaysOnTop:
        return ToggleAlwaysOnTop();
    case cmTaxButtonA:
    case cmTaxButtonB:
    case cmTaxButtonC:
        return EditTaxButtonName(Platform, Win.get(), Calc, id - cmTaxButtonA);
    case cmSelectDown:
        return Box->SelectNext();
    case cmSelectUp:
        return Box->SelectPrevious();
    case cmSelectFirst:
        return Box->SelectFirst();
    case cmSelectLast:
        return Box->SelectLast();
    case cmHelpIndex:
        return Platform.ShowHelp(Win.get(), HelpFile, THelpRequest::Index, 0);
    case cmHelpKeyboard:
        return Platform.ShowHelp(Win.get(), HelpFile, THelpRequest::Context, 99);
    case cmHelpUsing:
        return Platform.ShowHelp(Win.get(), HelpFile, THelpRequest::HelpOnHelp, 0);
    case cmAbout:
        return ShowAbout();
    default:
        return; // not built yet, or no command at all
    }
}

bool TMainWindow::CommandBuilt(int id) {
    if ((id >= cmDigit0 && id <= cmPoint) || id == cmClearEntry || id == cmBackspace ||
        (id >= cmEquals && id <= cmSign) || id == cmMemorySubtract || id == cmMemoryAdd ||
        id == cmClear || (id >= cmModeCurrency && id <= cmModeSixPlaces) ||
        (id >= cmTaxRateA && id <= cmTaxRateC) || (id >= cmTaxButtonA && id <= cmTaxButtonC) ||
        (id >= cmColorDisplay && id <= cmColorDefault && id != 3302 && id != 3307 && id != 3308) ||
        (id >= cmSelectDown && id <= cmSelectLast))
        return true;
    switch (id) {
    case cmExit:
    case cmCopyRoll:
    case cmPaste:
    case cmCopyResult:
    case cmInject:
    case cmDefineInjectTarget:
    case cmAllSubtotals:
    case cmEntryCount:
    case cmAutoSubtotal:
    case cmAlwaysOnTop:
    case cmHelpIndex:
    case cmHelpKeyboard:
    case cmHelpUsing:
    case cmAbout:
        return true;
    default:
        return false;
    }
}

// ---- keys

bool TMainWindow::Wants(const TKeyStroke& key) {
    return AcceleratorsEnabled && MatchAccelerator(key) != 0;
}

bool TMainWindow::OnKey(const TKeyStroke& key) {
    if (!AcceleratorsEnabled) return false;
    int command = MatchAccelerator(key);
    if (command == 0) return false;
    // A key for a menu item acts as the item would: greyed, it does nothing.
    if (FindMenuItem(command, nullptr)) {
        UpdateMenuState();
        if (!Win->Menu()->IsEnabled(command)) return true;
    }
    DispatchCommand(command);
    return true;
}

// ---- what the calculator asks of the window

void TMainWindow::ReportError(int stringNo) {
    Platform.MessageBox(Win.get(), LoadString(stringNo), LoadString(strError), TMsgIcon::Stop,
                        TMsgButtons::Ok);
}

void TMainWindow::ShowMessage(int stringNo) {
    Platform.MessageBox(Win.get(), LoadString(stringNo), LoadString(strError),
                        TMsgIcon::Exclamation, TMsgButtons::Ok);
}

void TMainWindow::AddEntryToView(const TTallyEntry& entry, bool refreshPrevious) {
    Box->AddLine(entry, refreshPrevious);
}

void TMainWindow::ClearView() {
    Box->List.Clear();
}
void TMainWindow::SuspendViewRedraw() {
    Box->List.SetRedraw(false);
}
void TMainWindow::ResumeViewRedraw() {
    Box->List.SetRedraw(true);
}

void TMainWindow::SetBusyCursor(bool busy) {
    Platform.SetCursor(busy ? TCursor::Busy : TCursor::Arrow);
}

void TMainWindow::ShowDisplays(const std::string& mainText, const std::string& memoryText) {
    Win->SetText(idMainDisplay, mainText);
    Win->SetText(idMemoryDisplay, memoryText);
}

void TMainWindow::SetButtonPressed(int controlId, bool pressed) {
    Win->SetPressed(controlId, pressed);
    // Whatever the key changed shows together with the pressed button, not after the flash.
    if (pressed) Platform.UpdateWindows();
}

std::uint32_t TMainWindow::TickCount() {
    return Platform.TickCount();
}
void TMainWindow::WarningBeep() {
    Platform.Beep(TBeep::Warning);
}

// Paints now but leaves queued keys queued: they are handled after this one, in order, and
// none is lost or run inside another.
void TMainWindow::ProcessPendingEvents() {
    Platform.UpdateWindows();
}

// Speech comes with sound mode; until then requests are dropped.
void TMainWindow::SayClip(int) {}
void TMainWindow::SayNumber(const std::string&) {}

void TMainWindow::CheckRadioButton(int firstId, int lastId, int checkedId) {
    for (int id = firstId; id <= lastId; ++id)
        Win->SetChecked(id, id == checkedId);
}

void TMainWindow::CheckMenuItem(int commandId, bool checked) {
    Win->Menu()->Check(commandId, checked);
}

void TMainWindow::RepaintRollView() {
    Box->List.Invalidate();
}
void TMainWindow::ShowControl(int controlId, bool visible) {
    Win->SetVisible(controlId, visible);
}
void TMainWindow::SetControlText(int controlId, const std::string& text) {
    Win->SetText(controlId, text);
}

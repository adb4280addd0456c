// The main window: owns the calculator state, routes every command and control, and answers
// the window's drawing and colour questions.
#pragma once

#include "app/settings.h"
#include "core/calculator.h"
#include "desktop/desktop_host.h"
#include "desktop/inject.h"
#include "files/tally_files.h"
#include "macros/macros.h"
#include "platform/command_map.h"
#include "platform/platform.h"
#include "print/tally_printer.h"
#include "roll/colors.h"
#include "roll/edit_host.h"
#include "roll/find.h"
#include "roll/tally_list_box.h"
#include "sound/sound_host.h"
#include "sound/voice.h"

#include <memory>
#include <string>

class TMainWindow final : public TWindowEvents,
                          public TCalcHost,
                          public TSoundHost,
                          public TKeyFilter,
                          public TRollEditHost,
                          public TPrintHost,
                          public TDesktopHost,
                          public TFileHost,
                          public TMacroHost {
public:
    // Everything that comes before the window exists, settings included.
    explicit TMainWindow(TPlatform& platform);
    ~TMainWindow() override;
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Makes the window from its template and sets it up.
    void Create();
    void Show();
    // Once the window is shown: the tape of a run that did not close, the file named on the
    // command line (empty for none).
    void AfterShow(const std::string& fileToOpen);

    // Look the id up in the command map and run its row; ids without a row do nothing.
    void DispatchCommand(int commandId) override;
    void DispatchControl(int controlId, int notification) override;
    const TCommandMap& CommandMap() const { return Commands; }

    void UpdateMenuState();
    void ToggleAlwaysOnTop();
    bool CanClose();

    void LoadSettings(const TProfileFile& profile);
    void SaveSettings();
    TStoredOptions CurrentOptions();

    void ChooseColorFor(TColor TColorSet::*member);
    void ResetColors();
    void CreateColorBrushes();
    void CreateDisplayFont();

    void ShowAbout();

    void CopyResult();
    void CopyRoll();
    void PasteNumber();

    void RebuildRollView() override;

    TWindow& Window() override { return *Win; }
    TCalculator& Calculator() override { return Calc; }
    TVoice& Voice() { return Sound; }
    TInject& Injector() { return Inject; }
    TTallyFiles& Files() { return TallyFiles; }
    TMacros& Macros() { return MacroStore; }
    TTallyListBox& ListBox() override { return *Box; }
    const TColorSet& Colors() const { return ColorSet; }
    const TFontSpec& DisplayFont() const { return DisplayFontSpec; }
    TTallyPrinter& Printer() { return RollPrinter; }

    // Window events.
    void OnCommand(int commandId) override { DispatchCommand(commandId); }
    void OnControl(int controlId, int notification) override;
    void OnMenuPopup(int position) override;
    int OnMeasureItem(int controlId, int index, std::uintptr_t itemData) override;
    void OnDrawItem(const TDrawItem& item) override;
    std::optional<TControlColors> OnControlColor(int controlId) override;
    void OnLeftButtonDown(int screenX, int screenY) override;
    void OnListRightButton(int controlId, bool down) override;
    void OnFocusChange(int controlId, bool gained) override;
    bool OnCloseRequest() override { return CanClose(); }
    // The same steps as Close; an end cannot be refused.
    void OnEndRequest() override { CanClose(); }
    void OnSessionSave() override { SaveSettings(); }

    // The accelerator table's look at every key.
    bool Wants(const TKeyStroke& key) override;
    bool OnKey(const TKeyStroke& key) override;

    // What the calculator asks of the window.
    void ReportError(int stringNo) override;
    void AddEntryToView(const TTallyEntry& entry, bool refreshPrevious) override;
    void ClearView() override;
    void SuspendViewRedraw() override;
    void ResumeViewRedraw() override;
    void SetBusyCursor(bool busy) override;
    void ShowDisplays(const std::string& mainText, const std::string& memoryText) override;
    void ShowKeyPressed(int key, bool pressed) override;
    void WaitMilliseconds(int ms) override;
    void WarningBeep() override;
    void ProcessPendingEvents() override;
    void ShowAutoSubtotal(bool on) override;
    void CheckMenuItem(int commandId, bool checked) override;
    std::uint32_t TickCount() override { return Platform.TickCount(); }
    void ShowDisplayMode(TDisplayMode mode) override;
    void RepaintRollView() override;
    void ShowTaxKey(int key, const std::string& legend) override;

    // What editing the roll asks of the window.
    TPlatform& Services() override { return Platform; }
    TRect NotesDialogAnchor() override;
    // What printing asks of the window (ReportError above serves it too).
    const TTallyRoll& RollToPrint() override { return *Calc.State.Roll; }
    std::string CalculationTitle() override;
    std::string TallyFilePath() override { return TallyFiles.FileName(); }
    TWindow* DialogOwner() override { return Win.get(); }
    std::string LoadText(int stringNo) override;
    TPrinting& PrintService() override { return Platform.Printing(); }
    TFontDialog& FontDialog() override { return Platform.FontDialog(); }

    // What the voice asks of the window.
    std::string SoundString(TSoundString which) override;
    bool ShowSoundError(const std::string& text, bool retryCancel) override;
    void WaitForEvents(std::uint32_t timeoutMs) override;

    // What inject and the calculator hand-off ask of the window.
    TWindow& MainWindow() override { return *Win; }
    const TTallyRoll& Roll() override { return *Calc.State.Roll; }
    int SelectedLine() override { return Box->List.Selected(); }
    void ShowMessage(int stringNo) override;

    // What the tally files ask of the window (Services, Window and RebuildRollView above
    // serve them too).
    std::string TitleText() override;
    void SetTitleText(const std::string& text) override;
    void ShowCaption(const std::string& caption) override;
    void ScrollRollToEnd() override;

    // What the macros ask of the window (Services, Window, Calculator, the dispatchers,
    // SelectedLine and RepaintRollView above serve them too).
    TSpeech& Speech() override { return Sound; }

private:
    void RegisterCommands();

    TPlatform& Platform;
    std::unique_ptr<TWindow> Win;
    std::unique_ptr<TTallyListBox> Box;
    TVoice Sound; // before the calculator, which speaks through it
    TCalculator Calc;
    TCommandMap Commands;
    TColorSet ColorSet;
    // Colours of the two background brushes, made from the fixed background colours.
    TColor DisplayBrush = 0;
    TColor PaperBrush = 0;
    TFontSpec DisplayFontSpec;
    TTallyPrinter RollPrinter{*this};
    // Read with the settings, applied when the window has been set up.
    TDisplayMode StoredMode = dmFloating;
    bool StoredOnTop = false;
    int StoredExtraHeight = 0;
    // The stored options as this run last read or wrote them: a save writes only what the
    // run changed since, so that what another copy saved meanwhile stays.
    TStoredOptions SavedOptions;
    TFindState FindState;
    TInject Inject{*this, Platform, Platform.DesktopWindows()};
    TMacros MacroStore{*this};
    // Goes first, so that its writing is done before anything else goes.
    TTallyFiles TallyFiles{*this};
};

// The main window: owns the calculator state, routes every command and control, and answers
// the window's drawing and colour questions.
#pragma once

#include "app/colors.h"
#include "app/settings.h"
#include "core/calculator.h"
#include "desktop/desktop_host.h"
#include "desktop/inject.h"
#include "platform/platform.h"
#include "roll/tally_list_box.h"

#include <memory>
#include <string>

// Off while the title box has the focus, so keys typed there are not calculator keys.
inline bool AcceleratorsEnabled = true;

class TMainWindow final : public TWindowEvents,
                          public TCalcHost,
                          public TKeyFilter,
                          public TDesktopHost {
public:
    // Everything that comes before the window exists, settings included.
    explicit TMainWindow(TPlatform& platform);
    ~TMainWindow() override;
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Makes the window from its template and sets it up.
    void Create();
    void Show();

    void DispatchCommand(int commandId);
    void DispatchControl(int controlId, int notification);
    // Whether a command or a control click does anything yet.
    static bool CommandBuilt(int commandId);

    void UpdateMenuState();
    void ToggleAlwaysOnTop();
    bool CanClose();

    void LoadSettings(const TProfileFile& profile);
    void SaveSettings();

    void ChooseColorFor(TColor TColorSet::*member);
    void ResetColors();
    void CreateColorBrushes();
    void CreateDisplayFont();

    void ShowAbout();

    void CopyResult();
    void CopyRoll();
    void PasteNumber();

    void RebuildRollView();

    TWindow& Window() { return *Win; }
    TInject& Injector() { return Inject; }
    TCalculator& Calculator() { return Calc; }
    TTallyListBox& ListBox() { return *Box; }
    const TColorSet& Colors() const { return ColorSet; }
    const TFontSpec& DisplayFont() const { return DisplayFontSpec; }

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
    void SetButtonPressed(int controlId, bool pressed) override;
    std::uint32_t TickCount() override;
    void WarningBeep() override;
    void ProcessPendingEvents() override;
    void SayClip(int clip) override;
    void SayNumber(const std::string& text) override;
    void CheckRadioButton(int firstId, int lastId, int checkedId) override;
    void CheckMenuItem(int commandId, bool checked) override;
    void RepaintRollView() override;
    void ShowControl(int controlId, bool visible) override;
    void SetControlText(int controlId, const std::string& text) override;

    // What inject and the calculator hand-off ask of the window.
    TWindow& MainWindow() override { return *Win; }
    const TTallyRoll& Roll() override { return *Calc.State.Roll; }
    int SelectedLine() override { return Box->List.Selected(); }
    void ShowMessage(int stringNo) override;

private:
    void SetSelectedMode(int controlId);

    TPlatform& Platform;
    std::unique_ptr<TWindow> Win;
    std::unique_ptr<TTallyListBox> Box;
    TCalculator Calc;
    TColorSet ColorSet;
    // Colours of the two background brushes, made from the fixed background colours.
    TColor DisplayBrush = 0;
    TColor PaperBrush = 0;
    TFontSpec DisplayFontSpec;
    TPrinterFont PrinterFont;
    // Read with the settings, applied when the window has been set up.
    TDisplayMode StoredMode = dmFloating;
    bool StoredOnTop = false;
    // The current tally file; none until tallies can be saved.
    std::string FileName;
    TInject Inject{*this, Platform, Platform.DesktopWindows()};
};

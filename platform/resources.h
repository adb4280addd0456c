// Window templates and menus as data: controls by number, geometry in dialog units.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class TControlKind : std::uint8_t {
    PushButton,
    DefaultButton,
    RadioButton,
    GroupBox,
    Edit,
    Static,
    Icon, // Text names the icon resource
    List, // owner-drawn lines of variable height
    CheckBox,
};

enum TControlStyle : std::uint32_t {
    csGroup = 1u << 0, // starts a group (radio buttons, tab order)
    csTabStop = 1u << 1,
    csReadOnly = 1u << 2,
    csMultiLine = 1u << 3,
    csDisabled = 1u << 4,
    csRight = 1u << 5,  // text right-aligned
    csCenter = 1u << 6, // text centred
    csBorder = 1u << 7,
    csAutoHScroll = 1u << 8,
    csVScroll = 1u << 9, // vertical scroll bar always shown
    csNotify = 1u << 10, // reports clicks and double clicks
    csHidden = 1u << 11,
    // A multi-line edit field takes Enter as a new line instead of pressing the default
    // button.
    csWantReturn = 1u << 12,
    // A button Tab reaches, whose click leaves the focus where it was (the keypad's: the keys
    // go on working the calculator wherever the mouse clicked).
    csTabOnly = 1u << 13,
};

struct TControlTemplate {
    int Id = 0;
    TControlKind Kind = TControlKind::PushButton;
    std::string Text;
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::uint32_t Style = 0;
};

enum TWindowStyle : std::uint32_t {
    wsCaption = 1u << 0,
    wsSysMenu = 1u << 1,
    wsMinimizeBox = 1u << 2,
    wsModal = 1u << 3,
};

struct TDialogTemplate {
    std::string Name;
    std::string Caption;
    std::string FontFace = "MS Sans Serif";
    int FontPoints = 8;
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::uint32_t Style = wsCaption | wsSysMenu;
    std::vector<TControlTemplate> Controls;
    // A main window the user may make taller (never wider): the control Growing (0 for none)
    // takes the height gained, the controls of Following move down by it, the rest stay.
    int Growing = 0;
    std::vector<int> Following;
    // What a screen reader calls a control whose caption does not say what it does (symbols,
    // a field without a label before it), by control number. A group box's name is also the
    // name of the radio buttons inside it, as a group.
    std::vector<std::pair<int, std::string>> AccessibleNames;

    const TControlTemplate* Find(int id) const {
        for (const auto& c : Controls)
            if (c.Id == id) return &c;
        return nullptr;
    }
    std::string AccessibleName(int id) const {
        for (const auto& [control, name] : AccessibleNames)
            if (control == id) return name;
        return {};
    }
};

struct TMenuItem {
    enum TKind : std::uint8_t { Command, Separator, Info, Popup };
    TKind Kind = Command;
    int Id = 0;                   // command number; 0 for separators, information lines and popups
    std::string Text;             // "&" marks the mnemonic, "\t" starts the shortcut text
    std::vector<TMenuItem> Items; // of a popup
    // Carries a check mark on and off; such an item has room for the mark from the start.
    bool Checkable = false;
};

// The top-level popups of a menu bar, in order.
using TMenuTemplate = std::vector<TMenuItem>;

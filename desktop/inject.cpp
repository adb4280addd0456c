#include "desktop/inject.h"

#include "core/numbers.h"
#include "core/options.h"
#include "core/tally_roll.h"
#include "desktop/clipboard.h"
#include "desktop/desktop_host.h"
#include "platform/platform.h"

#include <set>

TInject::~TInject() {
    if (Picking) Windows.ReleasePointer();
}

void TInject::DefineInjectTarget() {
    Picking = true;
    // Without the grab only clicks on the calculator come, and they leave no target.
    Windows.GrabPointer(Host.Window());
}

void TInject::PickTargetAt(int screenX, int screenY) {
    Windows.ReleasePointer();
    Picking = false;

    TDesktopWindow candidate = Windows.ClientAt(screenX, screenY);
    std::set<TDesktopWindow> seen{candidate};
    for (int step = 0; candidate != 0 && step < MaxOwnerSteps; ++step) {
        TDesktopWindow owner = Windows.OwnerOf(candidate);
        if (owner == 0 || !seen.insert(owner).second) break;
        candidate = owner;
    }
    if (candidate == 0 || Windows.IsOwnWindow(candidate) || Windows.IsDesktop(candidate))
        candidate = 0;
    Target = candidate;
    // Watched from now on, so that a window closed and its id reused is never the target.
    Windows.Watch(Target);
}

void TInject::InjectResult() {
    const TTallyRoll& roll = Host.Roll();
    int line = Host.SelectedLine();
    if (line < 1 || static_cast<std::size_t>(line) >= roll.Count()) return;
    if (Target == 0) return Host.ShowMessage(NoTargetMessage);

    std::string text = FormatNumber(roll[static_cast<std::size_t>(line)].Result, opStart, false,
                                    Host.NumberFormat());
    if (!PutClipboardText(Clipboard, text)) return;
    // X terminals paste the primary selection on Shift+Insert.
    Clipboard.PutSelectionText(text);

    if (!Windows.IsAlive(Target)) return Host.ShowMessage(TargetGoneMessage);
    if (Windows.IsMinimized(Target)) Windows.Restore(Target);
    // Keys sent before the target has the focus would land in the calculator itself.
    if (!Windows.Activate(Target, ActivationTimeoutMs))
        return Host.ShowMessage(Windows.IsAlive(Target) ? TargetNotInFrontMessage
                                                        : TargetGoneMessage);
    // The key that ran Inject may still hold Ctrl, which would turn the paste into another key.
    Windows.ReleaseModifiers();
    Windows.SendShiftInsert();
}

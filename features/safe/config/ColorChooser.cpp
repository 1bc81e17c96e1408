// The colour dialogue of the safe settings and its replaceable answerer.
#include "features/safe/config/ColorChooser.h"
#include <commdlg.h>

namespace Velmorak {
namespace Safe {

namespace {

ChooseColorFunction g_choose = ChooseColorWithSystemDialog;

// Only the user interface thread opens the dialogue, so one plain table serves the process.
COLORREF g_customColours[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};

// The dialogue's own handling stays with the system; the hook only has to exist for the flag.
UINT_PTR CALLBACK ColourHook(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

} // namespace

int ChooseColorWithSystemDialog(HWND owner, COLORREF& colour)
{
    CHOOSECOLORW choose = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = owner ? owner : GetActiveWindow();
    choose.rgbResult = colour;
    choose.lpCustColors = g_customColours;
    choose.Flags = CC_FULLOPEN | CC_ENABLEHOOK | (colour ? CC_RGBINIT : 0);
    choose.lpfnHook = ColourHook;
    if (!ChooseColorW(&choose))
        return 0;
    colour = choose.rgbResult;
    return 1;
}

ChooseColorFunction SetChooseColorFunction(ChooseColorFunction function)
{
    ChooseColorFunction previous = g_choose;
    g_choose = function ? function : ChooseColorWithSystemDialog;
    return previous;
}

int ChooseSafeColor(HWND owner, COLORREF& colour)
{
    return g_choose(owner, colour);
}

} // namespace Safe
} // namespace Velmorak

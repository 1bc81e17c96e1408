// CFileManToolBar: the window's tool bar of 42 x 42 buttons with 38 x 38 images from three
// strips (cold, hot and disabled) on magenta.
#pragma once
#include "core/text/Str.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/WindowRef.h"
#include <commctrl.h>

namespace Velmorak {
namespace FileManager {

const UINT kToolBarId = 1001;

// A button's text as the tool bar shows it: line feeds become blanks, every "..." and "&" goes.
TStrW MakeToolBarText(const wchar_t* text);

class CFileManToolBarBase : public Zuli::CToolBarCtrlT<Zuli::CWindowRef> {
public:
    CFileManToolBarBase() : Zuli::CToolBarCtrlT<Zuli::CWindowRef>(nullptr) {}
};

class CFileManToolBar : public CFileManToolBarBase {
public:
    CFileManToolBar() : CFileManToolBarBase() {}
    ~CFileManToolBar();
    CFileManToolBar(const CFileManToolBar&) = delete;
    CFileManToolBar& operator=(const CFileManToolBar&) = delete;

    // The tool bar as child id of parent, with its images and buttons, every button disabled.
    bool Create(HWND parent, UINT id);
    HWND GetHandle() const { return m_hWnd; }

private:
    void LoadImages();
    void AddButton(UINT id, int image, const wchar_t* textKey, bool showText);
    void AddSeparator();
    void DestroyImages();

    HIMAGELIST m_images[3] = {};
    SIZE m_buttonSize = {42, 42};
    SIZE m_imageSize = {38, 38};
    UINT m_id = 0;
    TStrW m_bitmapNames[3];
    TStrW m_texts[8];   // the buttons' texts stay valid as long as the tool bar
    int m_textCount = 0;
};

} // namespace FileManager
} // namespace Velmorak

// CFileManViewDefault: what the right pane shows while no container is open: the feature's
// name and a line of introduction on the window's blue, with the picture at the bottom right.
#pragma once
#include "core/resources/BitmapResource.h"
#include "core/system/GdiObjects.h"
#include "core/text/Str.h"
#include "ui/dialog/Dialog.h"
#include "ui/drawing/OffscreenPaint.h"
#include <memory>

namespace Velmorak {
namespace FileManager {

// A child form of the splitter: style 0x50000840, client edge, 214 x 291 dialog units.
class CFormViewEx : public Zuli::MFC::CDialog {
public:
    CFormViewEx() = default;
    DWORD GetDialogStyle() override { return WS_CHILD | WS_VISIBLE | DS_CENTER | DS_SETFONT; }
    DWORD GetDialogExStyle() override { return WS_EX_CLIENTEDGE; }
    void GetInitialRect(RECT& rect) override { rect = RECT{0, 0, 214, 291}; }
    // No centring: the splitter places its panes.
    BOOL OnInitDialog() override { return TRUE; }
};

class CFileManViewDefault : public CFormViewEx, public Zuli::COffscreenPaint {
public:
    static const COLORREF kBackground = 0x00923A26;
    static const COLORREF kTitleColour = 0x00F5DFD6;
    static const COLORREF kSubtitleColour = 0x00FFFFFF;
    static const int kPictureSize = 200;

    // The view as a child of parent with the texts of the two string-table keys; null on failure.
    HWND CreateView(HWND parent, const wchar_t* titleKey, const wchar_t* subtitleKey);
    void DestroyView();

    ZULI_BEGIN_MSG_MAP(CFormViewEx)
    ZULI_MESSAGE_HANDLER(WM_INITDIALOG, OnInitView)
    ZULI_MESSAGE_HANDLER(WM_SIZE, OnSize)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackgroundMessage)
    ZULI_MESSAGE_HANDLER(WM_PAINT, OnPaintMessage)
    ZULI_END_MSG_MAP()

    LRESULT OnInitView(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnEraseBackgroundMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaintMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    void DrawContent(HDC dc) override;

private:
    TStrW m_title;
    TStrW m_subtitle;
    TStrW m_titleFace;
    TStrW m_subtitleFace;
    CGdiBrush m_brush;
    CGdiFont m_titleFont;
    CGdiFont m_subtitleFont;
    std::unique_ptr<CBitmapResource> m_picture;
};

} // namespace FileManager
} // namespace Velmorak

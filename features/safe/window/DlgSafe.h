// CDlgSafe: the safe feature's main window, from the description "SAFE": the background and
// title pictures, the tool bar with the sibling features, configuration and help, the caption,
// the slot list and the status bar. Closing it while a resident instance runs only hides it, so
// that the tray keeps reaching the safes and open safes stay open; without one, closing it
// closes every safe. The end of the session closes them too.
#pragma once
#include "features/safe/window/SafeControl.h"
#include "core/system/GdiObjects.h"
#include "features/safe/window/SafeListCtrl.h"
#include "product/ui/UI.h"
#include "ui/xmldialog/XmlDialog.h"

namespace Velmorak {
namespace Safe {

class CDlgSafe : public CXMLDialogImpl<CDlgSafe>, public CSafeControl {
public:
    enum : int {
        ID_CAPTION = 5,
        ID_STATUS = 7,
        ID_LOGO = 8,
        ID_TITLE = 9,
        ID_LIST = 10,
    };
    // The top of the layout area below the window's header, in layout units.
    static constexpr int LAYOUT_TOP = 112;

    CDlgSafe();
    ~CDlgSafe() override;

    TStrW GetDialogName() override { return TStrW(L"SAFE"); }
    void GetName(TStrW& name) override { name = L"SAFE"; }
    BOOL OnInitDialog() override;
    HWND CreateElementWindow(int id, HWND parent) override;
    void OnCancel() override;
    LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnEndSession(WPARAM wParam, LPARAM lParam) override;
    void OnSuspend() override;
    void OnFinalDestroy() override;
    bool IsFeatureMainWindow() override { return true; }
    // The tray asks whether the window can take commands: only while no modal dialogue of it
    // is open.
    [[nodiscard]] int OnQueryMainWindow(IIPCStation* station, HWND peer, uint32_t* window) override;
    void OnChanged() override { m_list.Assign(*this); }
    CSafeListCtrl& GetList() { return m_list; }
    // The UI service of the window's questions and of the collection's calls.
    CUI& GetUI() { return m_ui; }

protected:
    void OnBeforeBuild() override;
    void FillTagMap(CTagMap& tags) override { tags.SetTags(m_tags); }

private:
    void PlaceControls();
    // Modal: EndDialog with the result; modeless: DestroyWindow.
    void EndWindow(int result);
    void OnLogoClicked();
    TStrW Text(const wchar_t* key);

    CUI m_ui;
    CSafeListCtrl m_list;
    int m_closing = 0;
    CGdiFont m_captionFont;
    CBitmapResource m_title;
};

} // namespace Safe
} // namespace Velmorak

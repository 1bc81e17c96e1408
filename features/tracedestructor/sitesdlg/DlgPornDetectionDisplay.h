// CDlgPornDetectionDisplay: the adult sites and cached pictures the scan found, from the
// description "DLG_PORNDETECTION_DISPLAY". The sites join the list one per tick while the
// pictures cycle; the user may stop the slideshow, open a picture's source or a site, and
// confirm (the caller then erases the browser cache) or cancel.
#pragma once
#include "core/containers/Array.h"
#include "core/system/GdiObjects.h"
#include "core/text/Str.h"
#include "ui/xmldialog/XmlDialog.h"
#include "ui/xplist/XPListCtrl.h"

namespace Velmorak {

class CUIHost;

namespace PornDetection {

class CDlgPornDetectionDisplay : public CXMLDialogImpl<CDlgPornDetectionDisplay> {
public:
    enum : int {
        ID_SITES = 0,
        ID_IMAGE = 1,
    };
    // Opens an address; OpenUrl unless a test records the calls.
    using Opener = int (*)(const wchar_t* url);

    CDlgPornDetectionDisplay();
    ~CDlgPornDetectionDisplay() override;

    // Runs the dialog modally over copies of the lists: 0 after OK, RESULT_USER_CANCELED
    // otherwise (also when there is no picture to show).
    [[nodiscard]] static int ShowDetectedSites(const TArray<TStrW>& sites, const TArray<TStrW>& images,
                                 const TArray<TStrW>& addresses, CUIHost* ui);
    static Opener SetOpener(Opener opener);

    TStrW GetDialogName() override { return TStrW(L"DLG_PORNDETECTION_DISPLAY"); }
    void RegisterStandardActions() override;
    HWND CreateElementWindow(int id, HWND parent) override;
    BOOL OnInitDialog() override;
    void OnDialogReady() override;
    void OnNamedTimer(const wchar_t* name, int count) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    Zuli::CXPListCtrl& GetSiteList() { return m_sites; }
    [[nodiscard]] int GetImageIndex() const { return m_image; }
    bool IsSlideshowRunning() const { return m_slideshow; }
    bool IsBrowseAllowed() const { return m_browse; }
    HBITMAP GetBitmap() const { return m_bitmap.Get(); }
    SIZE GetRenderSize() const { return m_renderSize; }
    // The size the last shown picture was drawn at (it covers the box, larger when cropped).
    SIZE GetDrawnSize() const { return m_drawnSize; }

    TArray<TStrW> m_siteList;
    TArray<TStrW> m_imageList;
    TArray<TStrW> m_addressList;

private:
    void MeasureBox();
    void StartSlideshow();
    void ShowImage(const wchar_t* source);
    void AddSite(int index);
    void OnSiteClicked(int row);
    // Actions of the description.
    void ToggleImageServices();
    void ToggleImageTimer();
    void BrowseToImage();

    // The image box: a static control the dialog's layout can place like its own controls.
    class CImageBox : public Zuli::CWnd {
    public:
        const wchar_t* GetWndClassName() override { return L"STATIC"; }
    };

    Zuli::CXPListCtrl m_sites;
    CImageBox m_imageBox;
    HWND m_box = nullptr;
    CGdiBitmap m_bitmap;
    int m_image = 0;
    int m_cursor = 0;
    SIZE m_renderSize = {};
    SIZE m_drawnSize = {};
    POINT m_boxPosition = {};
    bool m_slideshow = false;
    bool m_browse = false;
};

} // namespace PornDetection
} // namespace Velmorak

// CFileManBrowser: the window's side of a hosted shell folder view (IShellBrowser and
// ICommDlgBrowser). It lives as long as the window, so its reference count only counts.
#pragma once
#include <shlobj.h>
#include <windows.h>

namespace Velmorak {
namespace FileManager {

class CFileManCtrl;

class CFileManBrowser : public IShellBrowser, public ICommDlgBrowser {
public:
    explicit CFileManBrowser(CFileManCtrl& window) : m_window(window) {}
    virtual ~CFileManBrowser() = default;
    CFileManBrowser(const CFileManBrowser&) = delete;
    CFileManBrowser& operator=(const CFileManBrowser&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(++m_references); }
    STDMETHODIMP_(ULONG) Release() override { return ULONG(--m_references); }
    // IOleWindow
    STDMETHODIMP GetWindow(HWND* window) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // IShellBrowser
    STDMETHODIMP InsertMenusSB(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    STDMETHODIMP SetMenuSB(HMENU, HOLEMENU, HWND) override { return E_NOTIMPL; }
    STDMETHODIMP RemoveMenusSB(HMENU) override { return E_NOTIMPL; }
    STDMETHODIMP SetStatusTextSB(LPCWSTR) override { return E_NOTIMPL; }
    STDMETHODIMP EnableModelessSB(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAcceleratorSB(MSG*, WORD) override { return S_OK; }
    STDMETHODIMP BrowseObject(PCUIDLIST_RELATIVE, UINT) override { return E_NOTIMPL; }
    STDMETHODIMP GetViewStateStream(DWORD, IStream**) override { return E_NOTIMPL; }
    STDMETHODIMP GetControlWindow(UINT id, HWND* window) override;
    STDMETHODIMP SendControlMsg(UINT id, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    STDMETHODIMP QueryActiveShellView(IShellView** view) override;
    STDMETHODIMP OnViewWindowActive(IShellView*) override { return E_NOTIMPL; }
    STDMETHODIMP SetToolbarItems(LPTBBUTTONSB, UINT, UINT) override { return E_NOTIMPL; }
    // ICommDlgBrowser
    STDMETHODIMP OnDefaultCommand(IShellView*) override;
    STDMETHODIMP OnStateChange(IShellView*, ULONG) override;
    STDMETHODIMP IncludeObject(IShellView*, PCUITEMID_CHILD) override { return S_OK; }

private:
    CFileManCtrl& m_window;
    long m_references = 0;
};

} // namespace FileManager
} // namespace Velmorak

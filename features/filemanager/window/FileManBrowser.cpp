// The shell view's host: the splitter as its window, the status bar as its status window.
#include "features/filemanager/window/FileManBrowser.h"
#include "features/filemanager/window/FileManCtrl.h"

namespace Velmorak {
namespace FileManager {

STDMETHODIMP CFileManBrowser::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IShellBrowser))
        *object = static_cast<IShellBrowser*>(this);
    else if (IsEqualIID(iid, IID_ICommDlgBrowser))
        *object = static_cast<ICommDlgBrowser*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP CFileManBrowser::GetWindow(HWND* window)
{
    if (!window)
        return E_POINTER;
    *window = m_window.GetSplitter().GetHandle();
    return S_OK;
}

STDMETHODIMP CFileManBrowser::GetControlWindow(UINT id, HWND* window)
{
    if (!window)
        return E_POINTER;
    if (id != FCW_STATUS)
        return E_NOTIMPL;
    *window = m_window.GetStatusBarWindow();
    return S_OK;
}

STDMETHODIMP CFileManBrowser::SendControlMsg(UINT id, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (!result)
        return E_POINTER;
    if (id != FCW_STATUS)
        return E_NOTIMPL;
    *result = SendMessageW(m_window.GetStatusBarWindow(), message, wParam, lParam);
    return S_OK;
}

STDMETHODIMP CFileManBrowser::QueryActiveShellView(IShellView** view)
{
    if (!view)
        return E_POINTER;
    *view = m_window.GetShellView();
    if (*view)
        (*view)->AddRef();
    return *view ? S_OK : E_FAIL;
}

STDMETHODIMP CFileManBrowser::OnDefaultCommand(IShellView*)
{
    return m_window.OpenSelectedItem();
}

STDMETHODIMP CFileManBrowser::OnStateChange(IShellView*, ULONG change)
{
    m_window.UpdateUI(change == CDBOSC_SELCHANGE);
    return E_NOTIMPL;
}

} // namespace FileManager
} // namespace Velmorak

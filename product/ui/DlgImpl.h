// Velmorak::IDlg: the handle by which a caller keeps a modeless dialog of the UI service (the
// popup, the wait and the progress dialog); CDlgImpl: its implementation inside the dialog.
#pragma once
#include <windows.h>

namespace Velmorak {

// Deleting the handle deletes the whole dialog, its window first.
class IDlg {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual ~IDlg() = default;
};

// T: the dialog class, which derives from this and from a dialog window class. T's destructor
// calls DestroyDialogWindow first, while the dialog and its page are whole: the window's last
// messages may still reach both.
template <class T, class I>
class CDlgImpl : public I {
public:
    void Show() override
    {
        if (HWND window = Window())
            ShowWindow(window, SW_SHOW);
    }
    void Hide() override
    {
        if (HWND window = Window())
            ShowWindow(window, SW_HIDE);
    }

protected:
    HWND Window() { return static_cast<T*>(this)->GetHandle(); }
    // Ends the window when it still exists; a window the system destroyed leaves nothing to do.
    void DestroyDialogWindow()
    {
        HWND window = Window();
        if (!window || !IsWindow(window))
            return;
        if (static_cast<T*>(this)->IsModal())
            EndDialog(window, IDOK);
        else
            DestroyWindow(window);
    }
};

} // namespace Velmorak

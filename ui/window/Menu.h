// Zuli::CMenuT<1>: a menu that owns its handle, and the window that owns it while it is shown.
#pragma once
#include "ui/window/MessageMap.h"
#include "ui/window/Wnd.h"

namespace Velmorak::Zuli {

template <int OWNED>
class CMenuT;

// A menu handle, destroyed with the object, and the window that receives its commands. The
// owner-drawn menus override the two drawing operations.
template <>
class CMenuT<1> {
public:
    class CMenuReflector;

    explicit CMenuT(HMENU menu = nullptr) : m_menu(menu) {}
    virtual ~CMenuT();
    CMenuT(const CMenuT&) = delete;
    CMenuT& operator=(const CMenuT&) = delete;

    HMENU GetHandle() const { return m_menu; }
    void Attach(HMENU menu);
    HMENU Detach();
    HWND GetOwner() const { return m_owner; }
    void SetOwner(HWND owner) { m_owner = owner; }

    virtual void DrawItem(DRAWITEMSTRUCT* item) {}
    virtual void MeasureItem(MEASUREITEMSTRUCT* item) {}

    // The process's reflector.
    static CMenuReflector& GetReflector();

private:
    HMENU m_menu;
    HWND m_owner = nullptr;
};

// Owns the menu being shown (one for the whole process): sends owner-draw messages to that
// menu object and passes its commands and notifications on to the menu's real owner.
class CMenuT<1>::CMenuReflector : public CWnd {
public:
    CMenuReflector() = default;

    // Creates the reflector's window the first time: a top-level pop-up without parent, text or
    // id at the default position and size. The window; null when it cannot be made.
    HWND EnsureWindow();
    bool IsWindowCreated() const { return m_created != 0; }
    // The menu set itself here before it is shown and clears it afterwards.
    void SetMenu(CMenuT<1>* menu) { m_menu = menu; }
    CMenuT<1>* GetMenu() const { return m_menu; }

    ZULI_BEGIN_MSG_MAP(CWnd)
    ZULI_MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
    ZULI_MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
    ZULI_MESSAGE_HANDLER(WM_NOTIFY, OnForward)
    ZULI_MESSAGE_HANDLER(WM_COMMAND, OnForward)
    ZULI_END_MSG_MAP()

    LRESULT OnMeasureItem(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDrawItem(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnForward(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    bool HasMenuHandle() const { return m_menu && m_menu->GetHandle(); }

    int m_created = 0;
    CMenuT<1>* m_menu = nullptr;
};

using CMenu = CMenuT<1>;

} // namespace Velmorak::Zuli

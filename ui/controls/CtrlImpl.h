// Zuli::CCtrlImpl: the layer that makes a typed control layer a window class of its own.
#pragma once
#include "ui/window/MessageMap.h"
#include "ui/window/Wnd.h"

namespace Velmorak::Zuli {

// T is the final wrapper (it names the system class through its static ControlClassName), TBase
// its typed layer over CWnd. Every T gets its own class description, so its windows get a
// class of their own that superclasses the system class.
template <class T, class TBase>
class CCtrlImpl : public TBase {
public:
    explicit CCtrlImpl(HWND existing = nullptr) : TBase(existing) {}

    const wchar_t* GetWndClassName() override { return T::ControlClassName(); }
    CWndClassInfo& GetWndClassInfo() override
    {
        static CWndClassInfo s_info = MakeWndClassInfo();
        return s_info;
    }
};

} // namespace Velmorak::Zuli

// Gives a class derived from a wrapper its own class description (and so its own window class)
// while keeping the wrapped system class.
#define ZULI_DECLARE_CTRL_CLASS()                                                           \
    ::Velmorak::Zuli::CWndClassInfo& GetWndClassInfo() override                             \
    {                                                                                      \
        static ::Velmorak::Zuli::CWndClassInfo s_info = ::Velmorak::Zuli::MakeWndClassInfo(); \
        return s_info;                                                                     \
    }

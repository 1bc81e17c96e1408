// Zuli::CAppModule: the module's instance handles, the window-creation lock, the records that
// bind a window being created to its object, and the window classes the module registered.
#pragma once
#include "core/text/Str.h"
#include "ui/window/WndClassInfo.h"
#include <unordered_map>
#include <vector>

namespace Velmorak::Zuli {

class CWnd;

// A window about to be created on a thread: the first message of the next window that thread
// creates binds that window to the object (CWnd's window procedure takes the record then).
struct CCreateWndData {
    CWnd* m_object;
    DWORD m_threadId;
    CCreateWndData* m_next;
};

class CAppModule {
public:
    CAppModule();
    ~CAppModule();
    CAppModule(const CAppModule&) = delete;
    CAppModule& operator=(const CAppModule&) = delete;

    // The entry function's initialisation: module and resource instance, main thread.
    void Init(HINSTANCE instance, HINSTANCE resources = nullptr);
    HINSTANCE GetModuleInstance() const { return m_instance; }
    HINSTANCE GetResourceInstance() const { return m_resources; }
    DWORD GetMainThreadId() const { return m_mainThreadId; }

    void AddCreateWndData(CCreateWndData* entry, CWnd* object);
    // The newest record of the calling thread, taken out of the list; null when there is none.
    CWnd* ExtractCreateWndData();
    // Drops the record of an object whose window was never created (CreateWindowEx failed
    // before any message), so that the next window of the thread is not bound to it.
    void RemoveCreateWndData(CWnd* object);

    // The atom of the window class for a description and the system class it wraps (null for
    // an own class); registered on first use, the same atom afterwards. *superProc receives
    // the wrapped class's window procedure. 0 when the wrapped class does not exist.
    ATOM RegisterWndClass(CWndClassInfo& info, const wchar_t* superClassName, WNDPROC* superProc);
    // The window procedure of the system class that a registered atom wraps; DefWindowProcW
    // for own classes and unknown atoms.
    WNDPROC GetSuperProc(ATOM atom);
    // The name under which an atom was registered (empty for unknown atoms).
    TStrW GetClassName(ATOM atom);

    // The object bound to a window (null when none is): the window procedure's lookup.
    CWnd* FindBoundObject(HWND hwnd);
    void BindObject(HWND hwnd, CWnd* object);
    void UnbindObject(HWND hwnd, CWnd* object);

private:
    struct CRegisteredClass {
        const CWndClassInfo* m_info;
        TStrW m_superClassName;
        TStrW m_name;
        ATOM m_atom;
        WNDPROC m_superProc;
    };
    CRegisteredClass* FindClass(const CWndClassInfo& info, const wchar_t* superClassName);
    bool RegisterNewClass(CWndClassInfo& info, const wchar_t* superClassName, CRegisteredClass& out);

    HINSTANCE m_instance;
    HINSTANCE m_resources;
    DWORD m_mainThreadId;
    CRITICAL_SECTION m_lock;
    CCreateWndData* m_createHead;
    std::vector<CRegisteredClass> m_classes;
    std::unordered_map<HWND, CWnd*> m_bound;
};

// The process's application module.
CAppModule& GetAppModule();

} // namespace Velmorak::Zuli

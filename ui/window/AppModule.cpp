// The application module: creation records and window-class registration.
#include "ui/window/AppModule.h"
#include "ui/window/PreTranslation.h"
#include "ui/window/Wnd.h"
#include "core/system/Guid.h"
#include "core/system/ProcessObjects.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace Velmorak::Zuli {

namespace {

class CLock {
public:
    explicit CLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~CLock() { LeaveCriticalSection(&m_cs); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

// The module that holds this code: the program, or the library the framework is linked into.
HINSTANCE OwnModule()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_APP_MODULE)
TProcessObject<CAppModule, PROCESS_OBJECT_APP_MODULE> s_appModule;

} // namespace

CAppModule& GetAppModule()
{
    return s_appModule.Get();
}

CAppModule::CAppModule()
    : m_instance(OwnModule()), m_resources(OwnModule()), m_mainThreadId(GetCurrentThreadId()),
      m_createHead(nullptr)
{
    InitializeCriticalSection(&m_lock);
    // a program with window objects has their pre-translation in its pumps
    InstallPumpPreTranslation();
}

CAppModule::~CAppModule()
{
    for (const CRegisteredClass& c : m_classes)
        UnregisterClassW(MAKEINTATOM(c.m_atom), m_instance);
    DeleteCriticalSection(&m_lock);
}

void CAppModule::Init(HINSTANCE instance, HINSTANCE resources)
{
    m_instance = instance ? instance : OwnModule();
    m_resources = resources ? resources : m_instance;
    m_mainThreadId = GetCurrentThreadId();
}

void CAppModule::AddCreateWndData(CCreateWndData* entry, CWnd* object)
{
    entry->m_object = object;
    entry->m_threadId = GetCurrentThreadId();
    CLock lock(m_lock);
    entry->m_next = m_createHead;
    m_createHead = entry;
}

CWnd* CAppModule::ExtractCreateWndData()
{
    DWORD thread = GetCurrentThreadId();
    CLock lock(m_lock);
    for (CCreateWndData** link = &m_createHead; *link; link = &(*link)->m_next) {
        if ((*link)->m_threadId == thread) {
            CCreateWndData* entry = *link;
            *link = entry->m_next;
            return entry->m_object;
        }
    }
    return nullptr;
}

void CAppModule::RemoveCreateWndData(CWnd* object)
{
    CLock lock(m_lock);
    for (CCreateWndData** link = &m_createHead; *link; link = &(*link)->m_next) {
        if ((*link)->m_object == object) {
            *link = (*link)->m_next;
            return;
        }
    }
}

CAppModule::CRegisteredClass* CAppModule::FindClass(const CWndClassInfo& info, const wchar_t* superClassName)
{
    for (CRegisteredClass& c : m_classes) {
        if (c.m_info != &info)
            continue;
        bool sameSuper = superClassName ? c.m_superClassName.Compare(superClassName) == 0 : c.m_superClassName.IsEmpty();
        if (sameSuper)
            return &c;
    }
    return nullptr;
}

ATOM CAppModule::RegisterWndClass(CWndClassInfo& info, const wchar_t* superClassName, WNDPROC* superProc)
{
    if (!superProc || !m_instance)
        return 0;
    CLock lock(m_lock);
    CRegisteredClass* known = FindClass(info, superClassName);
    if (!known) {
        CRegisteredClass fresh = {&info, TStrW(), TStrW(), 0, ::DefWindowProcW};
        if (!RegisterNewClass(info, superClassName, fresh))
            return 0;
        m_classes.push_back(fresh);
        known = &m_classes.back();
    }
    if (superClassName)
        *superProc = known->m_superProc;
    return known->m_atom;
}

bool CAppModule::RegisterNewClass(CWndClassInfo& info, const wchar_t* superClassName, CRegisteredClass& out)
{
    WNDCLASSEXW wc = info.m_wc;
    wc.cbSize = sizeof(wc);
    if (superClassName) {
        WNDCLASSEXW super = {};
        super.cbSize = sizeof(super);
        if (!GetClassInfoExW(nullptr, superClassName, &super) && !GetClassInfoExW(m_instance, superClassName, &super))
            return false;
        wc = super;
        out.m_superProc = super.lpfnWndProc;
        out.m_superClassName = superClassName;
    } else {
        wc.hCursor = LoadCursorW(info.m_systemCursor ? nullptr : m_instance, info.m_cursorId);
    }
    wc.lpfnWndProc = ZuliWindowProc;
    wc.hInstance = m_instance;
    wc.style &= ~CS_GLOBALCLASS;
    // the name keeps the wrapped class (cut to 32 characters) or "Zuli" in front of a new UUID,
    // unless the class has a fixed name of its own
    TStrW prefix = superClassName ? TStrW(superClassName).Left(32) : TStrW(L"Zuli");
    out.m_name = (info.m_fixedName && !superClassName) ? TStrW(info.m_fixedName) : prefix + L":" + NewGuidString(false);
    wc.lpszClassName = out.m_name;
    WNDCLASSEXW existing = {};
    existing.cbSize = sizeof(existing);
    out.m_atom = static_cast<ATOM>(GetClassInfoExW(m_instance, out.m_name, &existing));
    if (!out.m_atom)
        out.m_atom = RegisterClassExW(&wc);
    return out.m_atom != 0;
}

WNDPROC CAppModule::GetSuperProc(ATOM atom)
{
    CLock lock(m_lock);
    for (const CRegisteredClass& c : m_classes)
        if (c.m_atom == atom)
            return c.m_superProc;
    return ::DefWindowProcW;
}

TStrW CAppModule::GetClassName(ATOM atom)
{
    CLock lock(m_lock);
    for (const CRegisteredClass& c : m_classes)
        if (c.m_atom == atom)
            return c.m_name;
    return TStrW();
}

CWnd* CAppModule::FindBoundObject(HWND hwnd)
{
    CLock lock(m_lock);
    auto it = m_bound.find(hwnd);
    return it == m_bound.end() ? nullptr : it->second;
}

void CAppModule::BindObject(HWND hwnd, CWnd* object)
{
    CLock lock(m_lock);
    m_bound[hwnd] = object;
}

void CAppModule::UnbindObject(HWND hwnd, CWnd* object)
{
    CLock lock(m_lock);
    auto it = m_bound.find(hwnd);
    if (it != m_bound.end() && it->second == object)
        m_bound.erase(it);
}

} // namespace Velmorak::Zuli

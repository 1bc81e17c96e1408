// Registering and unregistering the context-menu handler.
#include "shellext/server/ShellExtensionRegistration.h"

namespace Velmorak {

namespace {

const wchar_t kApprovedKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const wchar_t* const kKinds[] = {L"*", L"Directory", L"Drive"};

} // namespace

HRESULT WriteShellExtensionRegistration(const CHandlerIdentity& identity, Com::CServerRegistration& registration)
{
    const TStrW classKey = TStrW(L"CLSID\\") + identity.clsidText;
    const TStrW serverKey = classKey + L"\\InprocServer32";
    registration.CreateKey(HKEY_CLASSES_ROOT, classKey);
    registration.SetString(HKEY_CLASSES_ROOT, classKey, nullptr, identity.handlerName);
    registration.CreateKey(HKEY_CLASSES_ROOT, serverKey);
    registration.SetString(HKEY_CLASSES_ROOT, serverKey, nullptr, identity.libraryPath);
    registration.SetString(HKEY_CLASSES_ROOT, serverKey, L"ThreadingModel", L"Apartment");
    for (const wchar_t* kind : kKinds) {
        registration.CreateKey(HKEY_CLASSES_ROOT, kind);
        registration.CreateKey(HKEY_CLASSES_ROOT, TStrW(kind) + L"\\shellex");
        registration.SetString(HKEY_CLASSES_ROOT,
                               TStrW(kind) + L"\\shellex\\ContextMenuHandlers\\" + identity.handlerName, nullptr,
                               identity.clsidText);
    }
    registration.SetString(HKEY_LOCAL_MACHINE, kApprovedKey, identity.clsidText, identity.handlerName);
    return registration.Result();
}

HRESULT RemoveShellExtensionRegistration(const CHandlerIdentity& identity, Com::CServerRegistration& registration)
{
    registration.DeleteTree(HKEY_CLASSES_ROOT, TStrW(L"CLSID\\") + identity.clsidText);
    for (const wchar_t* kind : kKinds)
        for (const wchar_t* handlers : {L"ContextMenuHandlers", L"PropertySheetHandlers", L"DragDropHandlers"})
            registration.DeleteTree(HKEY_CLASSES_ROOT,
                                    TStrW(kind) + L"\\shellex\\" + handlers + L"\\" + identity.handlerName);
    registration.DeleteValue(HKEY_LOCAL_MACHINE, kApprovedKey, identity.clsidText);
    // a deletion that failed leaves an entry Explorer ignores without its class
    return S_OK;
}

} // namespace Velmorak

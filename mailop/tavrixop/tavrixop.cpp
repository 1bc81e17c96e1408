// tavrixop: the library a mail client's plug-in loads to have the files of an outgoing mail
// turned into a self-decrypting program and to read the suite's texts. The entry point only
// remembers the instance; the first export starts what the e-mail encryption's dialogs need and
// the services the encrypted-data session uses, outside the loader lock, and leaves COM's
// apartment to the plug-in's thread. The plug-in calls the exports by ordinal (tavrixop.def).
#include "core/com/ServerLibrary.h"
#include "mailop/selfextractor/MailSelfExtractor.h"
#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
#include "passwordpages/pages/PasswordServiceImpl.h"
#include "product/program/HostedLibrary.h"
#include "shredding/EngineShredder.h"
#include <windows.h>

using namespace Velmorak;

namespace {

void StartUp(HINSTANCE instance)
{
    StartHostedLibrary(instance);
    // the session's Close shreds its working folder through this module's engine
    InstallShredEngine();
    // the password dialog and the key-device pages live in the password library
    InstallPasswordService();
    InstallKeyDeviceService();
}

Com::CServerLibrary s_library(&StartUp);

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        return s_library.Attach(instance);
    }
    return TRUE;
}

// ordinal 1
extern "C" int WINAPI CreateSelfExtractor(const wchar_t* mailText, MailOp::MailCallback fill,
                                          MailOp::MailCallback deliver, MailOp::MailCallback body)
{
    try {
        s_library.EnsureStarted();
        return MailOp::CreateSelfExtractor(mailText, fill, deliver, body);
    } catch (...) {
        return 0;
    }
}

// ordinals 2 and 3: the program's "-install" and "-uninstall" call them; there is nothing to
// register
extern "C" HRESULT WINAPI DllRegisterServer()
{
    return S_OK;
}

// ordinal 4
extern "C" void WINAPI LoadSelfExtractorString(const wchar_t* id, wchar_t* buffer, int size)
{
    try {
        s_library.EnsureStarted();
        MailOp::CopyString(id, buffer, size);
    } catch (...) {
        if (buffer && size > 0)
            buffer[0] = L'\0';
    }
}

// ordinal 5
extern "C" int WINAPI LoadSelfExtractorStringTable()
{
    try {
        s_library.EnsureStarted();
        return MailOp::LoadStringTables();
    } catch (...) {
        return 0;
    }
}

// The handler's registry entries through a writer that records them and fails where told.
#include "shellext/server/ShellExtensionRegistration.h"
#include <gtest/gtest.h>
#include <olectl.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::string Root(HKEY root)
{
    return root == HKEY_CLASSES_ROOT ? "HKCR" : root == HKEY_LOCAL_MACHINE ? "HKLM" : "other";
}

std::string Narrow(const wchar_t* text)
{
    std::wstring wide(text ? text : L"(default)");
    return std::string(wide.begin(), wide.end());
}

// Records each call as one line; the call of the given number (from 1) fails.
class CRecordingWriter : public Com::IRegistryWriter {
public:
    explicit CRecordingWriter(int failing = 0) : m_failing(failing) {}

    LONG CreateKey(HKEY root, const wchar_t* path) override { return Record("create " + Root(root) + "\\" + Narrow(path)); }
    LONG SetString(HKEY root, const wchar_t* path, const wchar_t* name, const wchar_t* text) override
    {
        return Record("set " + Root(root) + "\\" + Narrow(path) + " " + Narrow(name) + "=" + Narrow(text));
    }
    LONG DeleteTree(HKEY root, const wchar_t* path) override { return Record("tree " + Root(root) + "\\" + Narrow(path)); }
    LONG DeleteValue(HKEY root, const wchar_t* path, const wchar_t* name) override
    {
        return Record("value " + Root(root) + "\\" + Narrow(path) + " " + Narrow(name));
    }

    std::vector<std::string> calls;

private:
    LONG Record(const std::string& call)
    {
        calls.push_back(call);
        return int(calls.size()) == m_failing ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
    }

    int m_failing;
};

CHandlerIdentity Identity(const wchar_t* displayName)
{
    const GUID clsid = {0x00000000, 0x5736, 0x4205, {0x01, 0x00, 0xFF, 0x86, 0x94, 0x60, 0x7E, 0x13}};
    CHandlerIdentity identity;
    FillHandlerIdentity(clsid, displayName, L"C:/Program Files/Velmorak/TavrixSE.DLL", identity);
    return identity;
}

const char kGuid[] = "{00000000-5736-4205-0100-ff8694607e13}";

} // namespace

// The entries in their order: the class with its library (lower case, '\'), the three kinds'
// handler keys and the approval; nothing of Explorer's own settings.
TEST(ShellExtensionRegistration, WritesTheClassTheHandlersAndTheApproval)
{
    CRecordingWriter writer;
    Com::CServerRegistration registration(writer);
    EXPECT_EQ(WriteShellExtensionRegistration(Identity(L"Tavrix 2006"), registration), S_OK);
    const std::string guid(kGuid);
    const std::vector<std::string> expected = {
        "create HKCR\\CLSID\\" + guid,
        "set HKCR\\CLSID\\" + guid + " (default)=Tavrix 2006",
        "create HKCR\\CLSID\\" + guid + "\\InprocServer32",
        "set HKCR\\CLSID\\" + guid + "\\InprocServer32 (default)=c:\\program files\\velmorak\\tavrixse.dll",
        "set HKCR\\CLSID\\" + guid + "\\InprocServer32 ThreadingModel=Apartment",
        "create HKCR\\*",
        "create HKCR\\*\\shellex",
        "set HKCR\\*\\shellex\\ContextMenuHandlers\\Tavrix 2006 (default)=" + guid,
        "create HKCR\\Directory",
        "create HKCR\\Directory\\shellex",
        "set HKCR\\Directory\\shellex\\ContextMenuHandlers\\Tavrix 2006 (default)=" + guid,
        "create HKCR\\Drive",
        "create HKCR\\Drive\\shellex",
        "set HKCR\\Drive\\shellex\\ContextMenuHandlers\\Tavrix 2006 (default)=" + guid,
        "set HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved " + guid + "=Tavrix 2006",
    };
    EXPECT_EQ(writer.calls, expected);
}

// A write that fails makes the registration fail (it used to answer S_OK whatever was written),
// while the later writes still run; the first failure's error is kept.
TEST(ShellExtensionRegistration, AFailedWriteFailsTheRegistration)
{
    for (int failing : {1, 4, 15}) {
        SCOPED_TRACE(failing);
        CRecordingWriter writer(failing);
        Com::CServerRegistration registration(writer);
        EXPECT_EQ(WriteShellExtensionRegistration(Identity(L"Tavrix 2006"), registration), SELFREG_E_CLASS);
        EXPECT_EQ(registration.FirstError(), ERROR_ACCESS_DENIED);
        EXPECT_EQ(writer.calls.size(), 15u);
    }
}

// Without a display name the library's file name stands for the handler, everywhere it appears.
TEST(ShellExtensionRegistration, AnEmptyNameTakesTheLibrarysName)
{
    CRecordingWriter writer;
    Com::CServerRegistration registration(writer);
    EXPECT_EQ(WriteShellExtensionRegistration(Identity(L""), registration), S_OK);
    int named = 0;
    for (const std::string& call : writer.calls)
        named += call.find("TavrixSE") != std::string::npos;
    EXPECT_EQ(named, 5) << "class name, three handler keys, approval";
}

// Unregistration removes the class, the handler's three kinds of keys for files, folders and
// drives, and the approval; a failing deletion is no failure.
TEST(ShellExtensionRegistration, RemovalTakesEveryHandlerKeyAndTheApproval)
{
    CRecordingWriter writer(2);
    Com::CServerRegistration registration(writer);
    EXPECT_EQ(RemoveShellExtensionRegistration(Identity(L"Tavrix 2006"), registration), S_OK);
    const std::string guid(kGuid);
    std::vector<std::string> expected = {"tree HKCR\\CLSID\\" + guid};
    for (const char* kind : {"*", "Directory", "Drive"})
        for (const char* handlers : {"ContextMenuHandlers", "PropertySheetHandlers", "DragDropHandlers"})
            expected.push_back(std::string("tree HKCR\\") + kind + "\\shellex\\" + handlers + "\\Tavrix 2006");
    expected.push_back("value HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved " + guid);
    EXPECT_EQ(writer.calls, expected);
}

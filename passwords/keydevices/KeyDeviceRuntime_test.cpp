// Tests of where the key devices' runtimes are loaded from: a library of the runtime's name
// planted in the current folder or on PATH is never loaded, only the registered one is.
#include "passwords/keydevices/KeyDeviceRuntime.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "passwords/keydevices/ActiveSyncKeyDevice.h"
#include "passwords/keydevices/CodeMeterKeyDevice.h"
#include "passwords/testing/KeyDeviceRuntimes.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestKeyDevices;

namespace {

std::wstring ModulePath(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

// The current folder and the front of PATH hold working copies of the stand-in runtimes, as
// someone who can write there would plant them.
class KeyDeviceRuntime : public testing::Test {
protected:
    void SetUp() override
    {
        m_decoys = m_folder.Path().GetBuffer();
        for (wchar_t& c : m_decoys)
            c = c == L'/' ? L'\\' : c;
        for (const wchar_t* name : {L"wibucm32.dll", L"rapi.dll"})
            ASSERT_TRUE(CopyFileW((ProgramFolder() + L"keydevice-runtimes\\" + name).c_str(), (m_decoys + name).c_str(),
                                  FALSE));
        wchar_t current[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, current);
        m_current = current;
        ASSERT_TRUE(SetCurrentDirectoryW(m_decoys.c_str()));
        std::vector<wchar_t> path(32768);
        GetEnvironmentVariableW(L"PATH", path.data(), DWORD(path.size()));
        m_path = path.data();
        SetEnvironmentVariableW(L"PATH", (m_decoys + L";" + m_path).c_str());
    }
    void TearDown() override
    {
        ReleaseCodemeterKeyDevices();
        SetEnvironmentVariableW(L"PATH", m_path.c_str());
        SetCurrentDirectoryW(m_current.c_str());
    }

    CTestFolder m_folder;
    std::wstring m_decoys, m_current, m_path;
};

} // namespace

TEST_F(KeyDeviceRuntime, APlantedLibraryIsNeverLoaded)
{
    // nothing registered: the system folder holds neither runtime, and the planted ones stay out
    EXPECT_EQ(LoadKeyDeviceRuntime(L"wibucm32.dll"), nullptr);
    EXPECT_EQ(CreateCodemeterKeyDevice(), nullptr);
    {
        CRapiConnection connection;
        EXPECT_EQ(connection.Load(), RESULT_DLL_LOAD_FAILED);
    }
    EXPECT_EQ(GetModuleHandleW(L"wibucm32.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"rapi.dll"), nullptr);
    // a bare or relative name is no place of a runtime either
    EXPECT_EQ(LoadKeyDeviceRuntime(L".\\wibucm32.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"wibucm32.dll"), nullptr);
}

TEST_F(KeyDeviceRuntime, TheRegisteredLibraryIsLoadedByItsPath)
{
    const std::wstring registered = ProgramFolder() + L"keydevice-runtimes\\wibucm32.dll";
    CRegisteredRuntime runtime(registered);
    // a registration that names no existing file is passed over
    CRegisteredRuntime gone(m_decoys + L"missing\\wibucm32.dll");
    HMODULE library = LoadKeyDeviceRuntime(L"wibucm32.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(_wcsicmp(ModulePath(library).c_str(), registered.c_str()), 0);
    EXPECT_EQ(GetModuleHandleW((m_decoys + L"wibucm32.dll").c_str()), nullptr);
    FreeLibrary(library);
    ASSERT_TRUE(CreateCodemeterKeyDevice());
    EXPECT_EQ(_wcsicmp(ModulePath(GetModuleHandleW(L"wibucm32.dll")).c_str(), registered.c_str()), 0);
}

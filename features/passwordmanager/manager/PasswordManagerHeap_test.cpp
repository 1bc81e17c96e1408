// After the database is closed, no copy of its password or of a record's password is left in
// the process heaps, neither in blocks in use nor in freed ones.
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

const int kLength = 24;

// A password made now, so no copy of it exists in the program's image: letters from the clock
// and the process id, with one character outside ASCII so that its UTF-8 form differs from
// every 8-bit code page form. Kept on the stack, which the walk does not look at.
void MakeRuntimePassword(wchar_t (&text)[kLength + 1], unsigned salt)
{
    uint32_t state = GetTickCount() ^ (GetCurrentProcessId() << 16) ^ salt;
    for (int i = 0; i < kLength; ++i) {
        state = state * 1103515245u + 12345u;
        text[i] = wchar_t(L'A' + (state >> 16) % 26);
    }
    text[kLength / 2] = L'\x00E9';
    text[kLength] = 0;
}

// The UTF-8 bytes of the text (the one non-ASCII character takes two bytes).
int Utf8Of(const wchar_t* text, char* out)
{
    return WideCharToMultiByte(CP_UTF8, 0, text, -1, out, 4 * (kLength + 1), nullptr, nullptr) - 1;
}

bool Contains(const unsigned char* data, size_t size, const void* needle, size_t length)
{
    if (size < length)
        return false;
    const unsigned char first = *static_cast<const unsigned char*>(needle);
    for (size_t i = 0; i + length <= size; ++i)
        if (data[i] == first && memcmp(data + i, needle, length) == 0)
            return true;
    return false;
}

// The number of heap blocks, busy or free, of all process heaps that hold the bytes.
int BlocksHolding(const void* needle, size_t length)
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    int found = 0;
    for (DWORD h = 0; h < count && h < 256; ++h) {
        if (!HeapLock(heaps[h]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[h], &entry)) {
            if (entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE))
                continue;
            if (entry.lpData && Contains(static_cast<const unsigned char*>(entry.lpData), entry.cbData, needle, length))
                ++found;
        }
        HeapUnlock(heaps[h]);
    }
    return found;
}

} // namespace

TEST(PasswordManagerHeap, NoPasswordCopyAfterClose)
{
    wchar_t databasePassword[kLength + 1], recordPassword[kLength + 1];
    MakeRuntimePassword(databasePassword, 0x1234);
    MakeRuntimePassword(recordPassword, 0xBEEF);
    char databaseUtf8[4 * (kLength + 1)], recordUtf8[4 * (kLength + 1)];
    const int databaseUtf8Length = Utf8Of(databasePassword, databaseUtf8);
    const int recordUtf8Length = Utf8Of(recordPassword, recordUtf8);
    ASSERT_GT(databaseUtf8Length, kLength);

    CTestHost host;
    CScriptedUI ui;
    {
        CTestManager manager(host);
        {
            CPassword password;
            password.SetPassword(TStrW(databasePassword));
            ASSERT_EQ(manager.Open(ui, password, 1), RESULT_SUCCESS);
            CPasswordEntry entry;
            entry.InitNewRecord(L"Bank", recordPassword);
            ASSERT_EQ(manager.GetDatabaseTree().AddRecord(entry), 0);
            ASSERT_EQ(manager.Close(ui, 1), RESULT_SUCCESS);
        }
        {
            // opened again through the password dialog's validator, as a user does
            struct CTypingUI : CScriptedUI {
                const wchar_t* text = nullptr;
                int GetPasswordDlg(const wchar_t*, CPassword& password, IPasswordValidator* validator,
                                   const CGetPasswordOptions&) override
                {
                    CPassword typed(password);
                    typed.SetPassword(TStrW(text));
                    if (validator && validator->Validate(typed) != RESULT_SUCCESS)
                        return RESULT_USER_CANCELED;
                    password = typed;
                    return RESULT_SUCCESS;
                }
            } typing;
            typing.text = databasePassword;
            CPassword password;
            ASSERT_EQ(manager.Open(typing, password, 1), RESULT_SUCCESS);
            CPasswordEntry view;
            ASSERT_TRUE(manager.GetDatabaseTree().AttachRecord(0, view));
            ASSERT_EQ(view.GetString(L"PWDATA_PASSWORD", L""), recordPassword);
            view.Attach(nullptr);
            ASSERT_EQ(manager.Close(typing, 1), RESULT_SUCCESS);
        }
        const struct {
            const char* name;
            const void* bytes;
            size_t length;
        } needles[] = {
            {"database password, UTF-16", databasePassword, kLength * sizeof(wchar_t)},
            {"database password, UTF-8", databaseUtf8, size_t(databaseUtf8Length)},
            {"record password, UTF-16", recordPassword, kLength * sizeof(wchar_t)},
            {"record password, UTF-8", recordUtf8, size_t(recordUtf8Length)},
        };
        // the walk finds what it looks for: a live copy in each form is seen
        {
            TStrW live(databasePassword);
            EXPECT_GE(BlocksHolding(databasePassword, kLength * sizeof(wchar_t)), 1);
            TStrA liveUtf8(databaseUtf8);
            EXPECT_GE(BlocksHolding(databaseUtf8, size_t(databaseUtf8Length)), 1);
        }
        for (const auto& needle : needles)
            EXPECT_EQ(BlocksHolding(needle.bytes, needle.length), 0) << needle.name;
    }
    SecureZeroMemory(databasePassword, sizeof(databasePassword));
    SecureZeroMemory(recordPassword, sizeof(recordPassword));
}

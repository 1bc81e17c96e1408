// The password manager's clipboard when the clipboard refuses a block: the password in it must
// not go back to the heap readable.
#include "features/passwordmanager/window/Clipboard.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

UINT g_refused = 0;
// For every block freed through the clipboard's calls: whether all its bytes were zero.
std::vector<bool> g_freedWiped;

HANDLE WINAPI RefuseOneFormat(UINT format, HANDLE block)
{
    if (format == g_refused) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return SetClipboardData(format, block);
}

HGLOBAL WINAPI InspectAndFree(HGLOBAL block)
{
    bool zero = false;
    if (const unsigned char* data = static_cast<const unsigned char*>(GlobalLock(block))) {
        zero = true;
        for (SIZE_T i = 0; i < GlobalSize(block); ++i)
            zero = zero && data[i] == 0;
        GlobalUnlock(block);
    }
    g_freedWiped.push_back(zero);
    return GlobalFree(block);
}

std::wstring ClipboardText()
{
    std::wstring text = L"<none>";
    if (!OpenClipboard(nullptr))
        return L"<busy>";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        text = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

} // namespace

// Whichever of the two blocks the clipboard refuses, the refused one is wiped before it is
// freed, the copy reports the failure and no half of it stays on the clipboard.
TEST(SecretClipboard, ABlockTheClipboardRefusesIsWipedBeforeItIsFreed)
{
    const struct {
        const char* name;
        UINT refused;
    } rows[] = {{"the narrow block", CF_TEXT}, {"the wide block", CF_UNICODETEXT}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        g_refused = row.refused;
        g_freedWiped.clear();
        const CClipboardCalls before = SetClipboardCalls({&RefuseOneFormat, &InspectAndFree});
        CSecretClipboard clipboard;
        const int result = clipboard.Put(L"s3cret-pa55word");
        (void)SetClipboardCalls(before);
        EXPECT_EQ(result, RESULT_MEMORY_ERROR);
        EXPECT_EQ(g_freedWiped, std::vector<bool>{true});
        EXPECT_EQ(ClipboardText(), L"<none>");
        EXPECT_FALSE(clipboard.HoldsOurs());
    }
}

// The password manager's clipboard.
#include "features/passwordmanager/window/Clipboard.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include <cstring>
#include <vector>

namespace Velmorak {
namespace PasswordManager {

namespace {

CClipboardCalls g_calls = {nullptr, nullptr};

HANDLE HandToClipboard(UINT format, HANDLE block)
{
    return g_calls.setData ? g_calls.setData(format, block) : SetClipboardData(format, block);
}

// The block may hold a password: its bytes are wiped before the heap gets it back.
void WipeAndFree(HGLOBAL block)
{
    if (void* data = GlobalLock(block)) {
        WipeMemory(data, GlobalSize(block));
        GlobalUnlock(block);
    }
    if (g_calls.freeBlock)
        g_calls.freeBlock(block);
    else
        GlobalFree(block);
}

// Wipes the block of the format that we handed over while the clipboard is open, before
// EmptyClipboard frees it.
void WipeHandedOver(UINT format)
{
    HANDLE block = GetClipboardData(format);
    if (!block)
        return;
    if (void* data = GlobalLock(block)) {
        WipeMemory(data, GlobalSize(block));
        GlobalUnlock(block);
    }
}

// Another program may hold the clipboard for a moment (a clipboard viewer reading what we
// just put there): a few short retries before giving up.
bool OpenClipboardRetrying()
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(20);
    }
    return false;
}

HGLOBAL CopyToGlobal(const void* data, size_t bytes)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
    if (!block)
        return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(target, data, bytes);
    GlobalUnlock(block);
    return block;
}

bool SetClipboardBlock(UINT format, const void* data, size_t bytes)
{
    HGLOBAL block = CopyToGlobal(data, bytes);
    if (!block)
        return false;
    if (!HandToClipboard(format, block)) {
        WipeAndFree(block);  // still ours after a refusal
        return false;
    }
    return true;  // the clipboard owns the block now
}

} // namespace

int CSecretClipboard::Put(const wchar_t* text)
{
    const wchar_t* wide = text ? text : L"";
    const int wideChars = int(wcslen(wide)) + 1;
    const int narrowBytes = WideCharToMultiByte(CP_ACP, 0, wide, wideChars, nullptr, 0, nullptr, nullptr);
    std::vector<char> narrow(size_t(narrowBytes > 0 ? narrowBytes : 1), 0);
    if (narrowBytes > 0)
        WideCharToMultiByte(CP_ACP, 0, wide, wideChars, narrow.data(), narrowBytes, nullptr, nullptr);
    int result = RESULT_SUCCESS;
    if (!OpenClipboardRetrying()) {
        result = RESULT_ACCESSDENIED;
    } else {
        EmptyClipboard();
        const bool narrowSet = SetClipboardBlock(CF_TEXT, narrow.data(), narrow.size());
        const bool wideSet = SetClipboardBlock(CF_UNICODETEXT, wide, size_t(wideChars) * sizeof(wchar_t));
        if (!narrowSet || !wideSet) {
            if (narrowSet)
                WipeHandedOver(CF_TEXT);
            if (wideSet)
                WipeHandedOver(CF_UNICODETEXT);
            EmptyClipboard();  // half a copy would paste the wrong text in some programs
            result = RESULT_MEMORY_ERROR;
        }
        CloseClipboard();
        m_sequence = result == RESULT_SUCCESS ? GetClipboardSequenceNumber() : 0;
    }
    WipeMemory(narrow.data(), narrow.size());
    return result;
}

bool CSecretClipboard::HoldsOurs() const
{
    return m_sequence != 0 && GetClipboardSequenceNumber() == m_sequence;
}

bool CSecretClipboard::ClearIfOurs()
{
    if (!HoldsOurs())
        return false;
    if (!OpenClipboardRetrying())
        return false;
    EmptyClipboard();
    CloseClipboard();
    m_sequence = 0;
    return true;
}

CClipboardCalls SetClipboardCalls(const CClipboardCalls& calls)
{
    const CClipboardCalls before = g_calls;
    g_calls = calls;
    return before;
}

TStrW GetClipboardText()
{
    TStrW text;
    if (!OpenClipboardRetrying())
        return text;
    if (HANDLE wide = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* data = static_cast<const wchar_t*>(GlobalLock(wide))) {
            const size_t chars = wcsnlen(data, GlobalSize(wide) / sizeof(wchar_t));
            std::vector<wchar_t> copy(data, data + chars);
            copy.push_back(0);
            text = TStrW(copy.data());
            WipeMemory(copy.data(), copy.size() * sizeof(wchar_t));
            GlobalUnlock(wide);
        }
    } else if (HANDLE narrow = GetClipboardData(CF_TEXT)) {
        if (const char* data = static_cast<const char*>(GlobalLock(narrow))) {
            const int bytes = int(strnlen(data, GlobalSize(narrow)));
            const int chars = MultiByteToWideChar(CP_ACP, 0, data, bytes, nullptr, 0);
            std::vector<wchar_t> decoded(size_t(chars) + 1, 0);
            MultiByteToWideChar(CP_ACP, 0, data, bytes, decoded.data(), chars);
            text = TStrW(decoded.data());
            WipeMemory(decoded.data(), decoded.size() * sizeof(wchar_t));
            GlobalUnlock(narrow);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace PasswordManager
} // namespace Velmorak

// The identity of a dialog, its log-in fields, and the check that a process shows a dialog.
#include "formfill/hooklib/DialogIdentity.h"
#include "core/base/Wipe.h"
#include "core/system/KernelHandle.h"
#include "crypto/hashes/Sha256.h"
#include <psapi.h>
#include <cwchar>

namespace Velmorak {
namespace HookLib {

namespace {

constexpr int kTextChars = 1024;

bool ClassBeginsWith(HWND window, const wchar_t* prefix)
{
    wchar_t name[256] = {};
    if (!GetClassNameW(window, name, 256))
        return false;
    return _wcsnicmp(name, prefix, wcslen(prefix)) == 0;
}

TStrW FileNameOf(const wchar_t* path)
{
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/')
            name = p + 1;
    return TStrW(name);
}

struct CIdentityParts {
    TStrW m_statics;
    TStrW m_zuli;
};

BOOL CALLBACK AddIdentityPart(HWND child, LPARAM context)
{
    auto* parts = reinterpret_cast<CIdentityParts*>(context);
    TStrW* target = ClassBeginsWith(child, L"static") ? &parts->m_statics
                    : ClassBeginsWith(child, L"zuli") ? &parts->m_zuli
                                                      : nullptr;
    if (target) {
        const TStrW text = ReadWindowText(child);
        if (!text.IsEmpty()) {
            *target += L":";
            *target += text;
        }
    }
    return TRUE;
}

BOOL CALLBACK AddField(HWND child, LPARAM context)
{
    auto* fields = reinterpret_cast<CDialogFields*>(context);
    if (!ClassBeginsWith(child, L"edit"))
        return TRUE;
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if ((style & (WS_VISIBLE | ES_PASSWORD)) == (WS_VISIBLE | ES_PASSWORD) && !(style & ES_READONLY))
        fields->m_passwords.Add(child);
    if ((style & WS_VISIBLE) && !(style & (ES_READONLY | ES_PASSWORD | ES_MULTILINE)))
        fields->m_userNames.Add(child);
    return TRUE;
}

struct CDialogSearch {
    DWORD m_processId;
    const wchar_t* m_hash;
    TStrW m_program;
    bool m_found;
};

bool HashMatches(HWND window, CDialogSearch& search)
{
    return DialogIdentityHash(window, search.m_program) == TStrW(search.m_hash);
}

BOOL CALLBACK SearchInnerDialog(HWND child, LPARAM context)
{
    auto* search = reinterpret_cast<CDialogSearch*>(context);
    wchar_t name[16] = {};
    if (GetClassNameW(child, name, 16) && wcscmp(name, L"#32770") == 0 && HashMatches(child, *search))
        search->m_found = true;
    return search->m_found ? FALSE : TRUE;
}

BOOL CALLBACK SearchTopLevel(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<CDialogSearch*>(context);
    DWORD owner = 0;
    if (!GetWindowThreadProcessId(window, &owner) || owner != search->m_processId)
        return TRUE;
    if (HashMatches(window, *search))
        search->m_found = true;
    else
        EnumChildWindows(window, SearchInnerDialog, context);
    return search->m_found ? FALSE : TRUE;
}

} // namespace

TStrW ReadWindowText(HWND window)
{
    // the text may be a password: the buffers are wiped on every way out
    wchar_t wide[kTextChars] = {};
    char narrow[kTextChars] = {};
    TStrW text;
    if (GetWindowTextW(window, wide, kTextChars - 1) > 0 && wide[0]) {
        text = wide;
    } else if (GetWindowTextA(window, narrow, kTextChars - 1) > 0 && narrow[0] &&
               MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, kTextChars) > 0) {
        wide[kTextChars - 1] = 0;
        text = wide;
    }
    WipeMemory(wide, sizeof(wide));
    WipeMemory(narrow, sizeof(narrow));
    return text;
}

TStrW OwnProgramName()
{
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
    if (!length || length >= MAX_PATH * 2)
        return TStrW();
    return FileNameOf(path);
}

TStrW ProgramNameOfProcess(DWORD processId)
{
    if (processId == GetCurrentProcessId())
        return OwnProgramName();
    const CKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process)
        return TStrW();
    wchar_t path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameExW(process.Get(), nullptr, path, MAX_PATH * 2);
    if (!length || length >= MAX_PATH * 2)
        return TStrW();
    return FileNameOf(path);
}

TStrW DialogIdentityText(HWND dialog, const wchar_t* programName)
{
    TStrW text(programName ? programName : L"");
    text += L":";
    text += ReadWindowText(dialog);
    CIdentityParts parts;
    EnumChildWindows(dialog, AddIdentityPart, reinterpret_cast<LPARAM>(&parts));
    text += parts.m_statics;
    text += parts.m_zuli;
    return text;
}

TStrW DialogIdentityHash(HWND dialog, const wchar_t* programName)
{
    const TStrW text = DialogIdentityText(dialog, programName);
    const int length = text.GetLength();
    CWipedBuffer<char> utf8(size_t(length) * 3 + 1);
    if (!utf8.Get())
        return TStrW();
    const int bytes = length ? WideCharToMultiByte(CP_UTF8, 0, text.GetBuffer(), length, utf8.Get(),
                                                    int(utf8.Size()), nullptr, nullptr)
                             : 0;
    uint8_t digest[Encryption::CSha256::kDigestSize];
    Encryption::CSha256::Digest(utf8.Get(), size_t(bytes > 0 ? bytes : 0), digest);
    static const wchar_t kDigits[] = L"0123456789abcdef";
    wchar_t hex[2 * sizeof(digest) + 1] = {};
    for (size_t i = 0; i < sizeof(digest); ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 15];
    }
    return TStrW(hex);
}

void CollectDialogFields(HWND dialog, CDialogFields& fields)
{
    EnumChildWindows(dialog, AddField, reinterpret_cast<LPARAM>(&fields));
}

bool ProcessShowsDialog(DWORD processId, const wchar_t* hash)
{
    if (!processId || !hash || wcslen(hash) != 64)
        return false;
    CDialogSearch search = {processId, hash, ProgramNameOfProcess(processId), false};
    if (search.m_program.IsEmpty())
        return false;
    EnumWindows(SearchTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.m_found;
}

} // namespace HookLib
} // namespace Velmorak

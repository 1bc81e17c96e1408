// The shown strings of a window that are still a string table's key ("IDS_..."): a text the
// program asked for and did not find in the tables it loaded, shown as its key.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <cwctype>
#include <string>
#include <vector>

namespace Velmorak::TestWindows {

namespace RawTextDetail {

// A key: "IDS_" followed by a capital or a digit, as every key of the tables begins.
inline bool HoldsKey(const std::wstring& text)
{
    for (size_t at = text.find(L"IDS_"); at != std::wstring::npos; at = text.find(L"IDS_", at + 1)) {
        const wchar_t next = at + 4 < text.size() ? text[at + 4] : L'\0';
        if (iswupper(next) || iswdigit(next))
            return true;
    }
    return false;
}

inline std::wstring ClassName(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

// The system's tool bar, or a class of the product's that superclasses it and carries its name.
inline bool IsToolbar(HWND window)
{
    std::wstring name = ClassName(window);
    for (wchar_t& c : name)
        c = wchar_t(towlower(c));
    return name.find(L"toolbarwindow32") != std::wstring::npos;
}

inline void CheckText(HWND window, const std::wstring& text, std::vector<std::wstring>& found)
{
    if (HoldsKey(text))
        found.push_back(ClassName(window) + L" \"" + text + L"\"");
}

// A tool bar's buttons carry their texts in the control, not as windows.
inline void CheckToolbar(HWND toolbar, std::vector<std::wstring>& found)
{
    const int count = int(SendMessageW(toolbar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button = {};
        if (!SendMessageW(toolbar, TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&button)))
            continue;
        const LRESULT length = SendMessageW(toolbar, TB_GETBUTTONTEXTW, WPARAM(button.idCommand), 0);
        if (length <= 0)
            continue;
        std::wstring text(size_t(length) + 1, L'\0');
        SendMessageW(toolbar, TB_GETBUTTONTEXTW, WPARAM(button.idCommand), reinterpret_cast<LPARAM>(&text[0]));
        text.resize(size_t(length));
        CheckText(toolbar, text, found);
    }
}

inline BOOL CALLBACK CheckChild(HWND child, LPARAM data)
{
    auto& found = *reinterpret_cast<std::vector<std::wstring>*>(data);
    if (!IsWindowVisible(child))
        return TRUE;
    wchar_t text[1024] = {};
    GetWindowTextW(child, text, 1024);
    CheckText(child, text, found);
    if (IsToolbar(child))
        CheckToolbar(child, found);
    return TRUE;
}

} // namespace RawTextDetail

// The visible texts of the window, its title, its controls' and its tool bars' buttons', that
// hold a key; one "<class> "<text>"" each, empty when none does.
inline std::vector<std::wstring> RawTextKeys(HWND window)
{
    std::vector<std::wstring> found;
    if (!window)
        return found;
    wchar_t title[1024] = {};
    GetWindowTextW(window, title, 1024);
    RawTextDetail::CheckText(window, title, found);
    EnumChildWindows(window, RawTextDetail::CheckChild, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace Velmorak::TestWindows

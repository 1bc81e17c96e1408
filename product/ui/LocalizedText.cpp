// LoadStringFormated, the window-text localisation built on it, and the developer trace.
#include "product/ui/LocalizedText.h"
#include "core/resources/StringTable.h"
#include <cwchar>

namespace Velmorak {

namespace {

// A table whose texts refer to each other, or to themselves behind their own reference, would
// otherwise grow the text on every pass without end: resolving stops at these bounds and leaves
// the remaining references as written.
const int MAX_REFERENCES = 256;
const int MAX_RESOLVED_LENGTH = 65536;

int CountFrom(const TStrW& text, const wchar_t* pattern, int start)
{
    int hits = 0;
    const size_t step = wcslen(pattern);
    for (const wchar_t* p = wcsstr(text.GetBuffer() + start, pattern); p; p = wcsstr(p + step, pattern))
        ++hits;
    return hits;
}

// Each "<IDS_...>" at or after the position is replaced, together with every later occurrence
// of the same reference; the search goes on just behind where the reference stood (counted
// with the reference's length, whatever the length of its text), so references inside a text
// that was put in are resolved only when they start at or after that point.
void ResolveReferences(TStrW& text)
{
    int position = 0;
    for (int pass = 0; pass < MAX_REFERENCES; ++pass) {
        if (text.IsEmpty() || text.GetLength() - position < 5)
            return;
        const int found = text.Find(L"<IDS_", position);
        if (found < 0)
            return;
        const TStrW key = text.Mid(found + 1).SpanExcluding(L">");
        const TStrW value = LoadStringTableText(key);
        const TStrW reference = L"<" + key + L">";
        const int growth = value.GetLength() - reference.GetLength();
        if (growth > 0 &&
            text.GetLength() + static_cast<long long>(CountFrom(text, reference, found)) * growth > MAX_RESOLVED_LENGTH)
            return;
        text = text.ReplaceFrom(reference, value, found);
        position = found + key.GetLength() + 2;
    }
}

BOOL CALLBACK LocalizeOne(HWND window, LPARAM)
{
    if (!IsWindow(window))
        return TRUE;
    const int length = GetWindowTextLengthW(window);
    if (length < 3)
        return TRUE;
    TStrW text;
    wchar_t* buffer = text.GetBuffer(length);
    if (!buffer)
        return TRUE;
    GetWindowTextW(window, buffer, length + 1);
    const int read = text.GetLength();
    if (read < 3 || text.GetBuffer()[0] != L'<' || text.GetBuffer()[read - 1] != L'>')
        return TRUE;
    const TStrW key = text.Mid(1, read - 2);
    TStrW value = LoadStringFormated(key);
    if (value == key)
        value = L"<" + key + L">";
    SetWindowTextW(window, value);
    return TRUE;
}

} // namespace

TStrW LoadStringFormated(const wchar_t* id, CFormatValues args)
{
    const TStrW key(id ? id : L"");
    TStrW result;
    try {
        TStrW text = LoadStringTableText(key);
        ResolveReferences(text);
        result = FormatChecked(text, args);
        if (wcsncmp(key, L"IDS_", 4) != 0)
            DebugTrace(L"Error: LoadStringFormated(). Invalid ID: %s", {key});
        if (result.IsEmpty())
            DebugTrace(L"Waring: LoadStringFormated(). Empty string for: %s", {key});
    } catch (...) {
        DebugTrace(L"Error: LoadStringFormated(). Assertiong failed. ID: %s", {key});
    }
    return result;
}

void LocalizeChildWindowTexts(HWND window)
{
    if (IsWindow(window))
        EnumChildWindows(window, LocalizeOne, 0);
}

} // namespace Velmorak

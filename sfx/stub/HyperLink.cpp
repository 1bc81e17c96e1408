// The hyperlink window class. Its state lives in window properties: "wndtxt" (the text, a heap
// copy), "font" (an underlined copy of the system font), "ddd" (a press was seen).
#include "sfx/stub/HyperLink.h"

namespace Velmorak {
namespace Sfx {

namespace {

const wchar_t kText[] = L"wndtxt";
const wchar_t kFont[] = L"font";
const wchar_t kPressed[] = L"ddd";
const int kMaxCreateText = 999;

void FreeText(HWND window)
{
    if (void* text = RemovePropW(window, kText))
        HeapFree(GetProcessHeap(), 0, text);
}

// Replaces the text with the first length characters of text (none: no text).
void SetText(HWND window, const wchar_t* text, size_t length)
{
    FreeText(window);
    if (!text || !length)
        return;
    wchar_t* copy = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, (length + 1) * sizeof(wchar_t)));
    if (!copy)
        return;
    memcpy(copy, text, length * sizeof(wchar_t));
    copy[length] = 0;
    SetPropW(window, kText, copy);
}

const wchar_t* Text(HWND window)
{
    const wchar_t* text = static_cast<const wchar_t*>(GetPropW(window, kText));
    return text ? text : L"";
}

LRESULT CALLBACK HyperLinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        LOGFONTW font = {};
        if (GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font)) {
            font.lfUnderline = TRUE;
            SetPropW(window, kFont, CreateFontIndirectW(&font));
        }
        const CREATESTRUCTW* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const wchar_t* name = create->lpszName;
        // a resource template may give an ordinal instead of a text
        if (name && !IS_INTRESOURCE(name) && *name != 0xFFFF) {
            const size_t length = wcslen(name);
            SetText(window, name, length < kMaxCreateText ? length : kMaxCreateText);
        }
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HGDIOBJ old = SelectObject(dc, static_cast<HGDIOBJ>(GetPropW(window, kFont)));
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkMode(dc, TRANSPARENT);
        const wchar_t* text = Text(window);
        TextOutW(dc, 0, 0, text, int(wcslen(text)));
        SelectObject(dc, old);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetPropW(window, kPressed, reinterpret_cast<HANDLE>(1));
        return 0;
    case WM_LBUTTONUP:
        if (RemovePropW(window, kPressed))
            SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 0),
                         reinterpret_cast<LPARAM>(window));
        return 0;
    case WM_SETTEXT: {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
        SetText(window, text, text ? wcslen(text) : 0);
        InvalidateRect(window, nullptr, TRUE);
        return 1;
    }
    case WM_GETTEXT: {
        wchar_t* buffer = reinterpret_cast<wchar_t*>(lParam);
        if (!buffer || !wParam)
            return 0;
        const wchar_t* text = Text(window);
        size_t length = wcslen(text);
        if (length > wParam - 1)
            length = wParam - 1;
        memcpy(buffer, text, length * sizeof(wchar_t));
        buffer[length] = 0;
        return LRESULT(length);
    }
    case WM_DESTROY:
        if (HGDIOBJ font = static_cast<HGDIOBJ>(RemovePropW(window, kFont)))
            DeleteObject(font);
        FreeText(window);
        RemovePropW(window, kPressed);
        return 0;
    case WM_SETFONT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CAPTURECHANGED:
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

bool RegisterHyperLinkClass(HINSTANCE instance)
{
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = &HyperLinkProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32649));   // the hand
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"_MyHyperLinkClass_";
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

} // namespace Sfx
} // namespace Velmorak

// A plain window with the message's fields; it runs its own message loop until it is closed, as
// a mail client's compose window does while MAPISendMail waits.
#include "ComposeWindow.h"
#include "MailStore.h"
#include <string>

namespace MailStandIn {

namespace {

const char kClass[] = "VelmorakMailStandIn";

struct CCompose {
    const MapiMessage* message = nullptr;
    ULONG answer = MAPI_USER_ABORT;
    bool done = false;
};

std::string WindowText(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    std::string text(size_t(length) + 1, '\0');
    GetWindowTextA(window, &text[0], length + 1);
    text.resize(size_t(length));
    return text;
}

void AddControl(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id)
{
    HWND control = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageA(control, WM_SETFONT, WPARAM(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
}

LRESULT CALLBACK ComposeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* compose = reinterpret_cast<CCompose*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          LONG_PTR(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        break;
    case WM_COMMAND:
        if (!compose || HIWORD(wParam) != BN_CLICKED)
            break;
        if (LOWORD(wParam) == ID_SEND) {
            compose->answer = StoreMessage(*compose->message, WindowText(GetDlgItem(window, ID_SUBJECT)),
                                           WindowText(GetDlgItem(window, ID_BODY)));
            DestroyWindow(window);
        } else if (LOWORD(wParam) == ID_CANCEL) {
            DestroyWindow(window);
        }
        return 0;
    case WM_DESTROY:
        if (compose)
            compose->done = true;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

ULONG ComposeMessage(HINSTANCE module, HWND parent, const MapiMessage& message)
{
    WNDCLASSA cls = {};
    cls.lpfnWndProc = ComposeProc;
    cls.hInstance = module;
    cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = kClass;
    RegisterClassA(&cls);
    CCompose compose;
    compose.message = &message;
    HWND window = CreateWindowExA(0, kClass, "New message", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 520, 420, parent, nullptr, module, &compose);
    if (!window)
        return MAPI_E_FAILURE;
    std::string to;
    for (ULONG i = 0; message.lpRecips && i < message.nRecipCount; ++i)
        to += std::string(i ? "; " : "") + (message.lpRecips[i].lpszName ? message.lpRecips[i].lpszName : "");
    AddControl(window, "STATIC", "To:", 0, 8, 10, 60, 20, -1);
    AddControl(window, "EDIT", to.c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 70, 8, 420, 22, ID_TO);
    AddControl(window, "STATIC", "Subject:", 0, 8, 38, 60, 20, -1);
    AddControl(window, "EDIT", message.lpszSubject ? message.lpszSubject : "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
               70, 36, 420, 22, ID_SUBJECT);
    AddControl(window, "EDIT", message.lpszNoteText ? message.lpszNoteText : "",
               WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 8, 66, 482, 200,
               ID_BODY);
    AddControl(window, "LISTBOX", "", WS_BORDER | WS_VSCROLL, 8, 274, 482, 60, ID_ATTACHMENTS);
    for (ULONG i = 0; message.lpFiles && i < message.nFileCount; ++i)
        SendDlgItemMessageA(window, ID_ATTACHMENTS, LB_ADDSTRING, 0,
                            LPARAM(message.lpFiles[i].lpszFileName ? message.lpFiles[i].lpszFileName : ""));
    AddControl(window, "BUTTON", "Send", WS_TABSTOP | BS_DEFPUSHBUTTON, 310, 346, 85, 26, ID_SEND);
    AddControl(window, "BUTTON", "Cancel", WS_TABSTOP, 405, 346, 85, 26, ID_CANCEL);
    MSG msg;
    while (!compose.done) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // the quit belongs to the caller's loop
            if (got == 0)
                PostQuitMessage(int(msg.wParam));
            if (IsWindow(window))
                DestroyWindow(window);
            return MAPI_USER_ABORT;
        }
        if (!IsDialogMessageA(window, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return compose.answer;
}

} // namespace MailStandIn

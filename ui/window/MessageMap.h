// The message-map table of a window class: message or control id -> On... handler.
//
// A class lists its entries between ZULI_BEGIN_MSG_MAP and ZULI_END_MSG_MAP; what it does not
// handle goes to its base class's map. Every handler decides explicitly whether it handled the
// message through its last argument, which arrives set to TRUE.
#pragma once
#include <windows.h>

// Opens the map of thisClass; baseClass's map follows the entries.
#define ZULI_BEGIN_MSG_MAP(baseClass)                                                        \
    typedef baseClass ZuliBaseMap;                                                         \
    BOOL ProcessClassMessage([[maybe_unused]] HWND hWnd, UINT uMsg, WPARAM wParam,         \
                             LPARAM lParam, LRESULT& lResult, DWORD dwMapId) override      \
    {                                                                                      \
        BOOL bHandled = TRUE;                                                              \
        if (dwMapId == 0) {

// LRESULT func(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled)
#define ZULI_MESSAGE_HANDLER(msg, func)                                                    \
        if (uMsg == (msg)) {                                                               \
            bHandled = TRUE;                                                               \
            lResult = func(uMsg, wParam, lParam, bHandled);                                \
            if (bHandled)                                                                  \
                return TRUE;                                                               \
        }

// LRESULT func(WORD notifyCode, WORD id, HWND control, BOOL& handled)
#define ZULI_COMMAND_ID_HANDLER(id, func)                                                  \
        if (uMsg == WM_COMMAND && LOWORD(wParam) == (id)) {                                \
            bHandled = TRUE;                                                               \
            lResult = func(HIWORD(wParam), LOWORD(wParam), reinterpret_cast<HWND>(lParam), bHandled); \
            if (bHandled)                                                                  \
                return TRUE;                                                               \
        }

// LRESULT func(int id, NMHDR* header, BOOL& handled)
#define ZULI_NOTIFY_HANDLER(id, code, func)                                                \
        if (uMsg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->idFrom == UINT_PTR(id) && \
            reinterpret_cast<NMHDR*>(lParam)->code == UINT(code)) {                        \
            bHandled = TRUE;                                                               \
            lResult = func(int(wParam), reinterpret_cast<NMHDR*>(lParam), bHandled);       \
            if (bHandled)                                                                  \
                return TRUE;                                                               \
        }

#define ZULI_END_MSG_MAP()                                                                 \
        }                                                                                  \
        return ZuliBaseMap::ProcessClassMessage(hWnd, uMsg, wParam, lParam, lResult, dwMapId); \
    }

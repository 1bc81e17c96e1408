// A browser window driven from outside: navigation, its events, and the text input fields of the
// page it shows. CIEBrowser (IEBrowser.h) is the one implementation, over Internet Explorer.
#pragma once
#include "core/containers/Array.h"
#include "core/containers/Event.h"
#include "core/text/Str.h"

namespace Velmorak {

class IBrowser;

// Notifications of a browser; they arrive on the thread that attached it, inside the browser's
// own event call.
class IBrowserEventHandler : public TIEventHandler<IBrowser> {
public:
    // A navigation of the page or of one of its frames ended (url: that page's or frame's).
    virtual void OnNavigateComplete(IBrowser* browser, const TStrW& url) = 0;
    virtual void OnDocumentComplete(IBrowser* browser, const TStrW& url) = 0;
    virtual void OnQuit(IBrowser* browser) = 0;
    // Before a navigation starts; a handler stops it by setting cancel to 1. postData holds the
    // posted bytes cut at every zero byte (one entry more than there are zero bytes).
    virtual void OnBeforeNavigate(IBrowser* browser, const TStrW& url, const TStrW& targetFrame,
                                  const TArray<TStrW>& postData, const TStrW& headers, int& cancel) = 0;
};

// One input field of a page. Setters return 0 on success and 1 on failure, getters an empty
// text on failure.
class IBrowserFormElement {
public:
    virtual ~IBrowserFormElement() {}
    [[nodiscard]] virtual int IsSame(IBrowserFormElement* other) = 0;
    [[nodiscard]] virtual int IsNull() = 0;
    virtual TStrW GetValue() = 0;
    [[nodiscard]] virtual int SetValue(const TStrW& value) = 0;
    virtual TStrW GetColor() = 0;
    [[nodiscard]] virtual int SetColor(unsigned long colorref) = 0;
    virtual TStrW GetBackgroundColor() = 0;
    [[nodiscard]] virtual int SetBackgroundColor(unsigned long colorref) = 0;
    virtual TStrW GetBorderWidth() = 0;
    [[nodiscard]] virtual int SetBorderWidth(int px) = 0;
    // 1 "none" ... 10 "outset"; 11 for any other text and on failure
    [[nodiscard]] virtual int GetBorderStyle() = 0;
    [[nodiscard]] virtual int SetBorderStyle(int code) = 0;
    virtual TStrW GetBorderColor() = 0;
    [[nodiscard]] virtual int SetBorderColor(unsigned long colorref) = 0;
    // 1 "auto" ... 8 "wait"; 9 for any other text and on failure
    [[nodiscard]] virtual int GetCursor() = 0;
    [[nodiscard]] virtual int SetCursor(int code) = 0;
    virtual TStrW GetWidth() = 0;
    [[nodiscard]] virtual int SetWidth(int px) = 0;
    virtual TStrW GetHeight() = 0;
    [[nodiscard]] virtual int SetHeight(int px) = 0;
    // the type attribute; "text" when it is empty
    virtual TStrW GetType() = 0;
    virtual TStrW GetName() = 0;
};

// Browser operations return 0 for success and 1 for failure; getters an empty text.
class IBrowser : public TIEventSender<IBrowserEventHandler> {
public:
    virtual TStrW GetName() = 0;
    virtual void SetName(const TStrW& name) = 0;
    [[nodiscard]] virtual int IsNull() = 0;
    virtual TStrW GetLocationURL() = 0;
    virtual TStrW GetLocationName() = 0;
    [[nodiscard]] virtual int Navigate(const TStrW& url, const TStrW& targetFrame) = 0;
    [[nodiscard]] virtual int Refresh() = 0;
    [[nodiscard]] virtual int Stop() = 0;
    [[nodiscard]] virtual int GoBack() = 0;
    [[nodiscard]] virtual int GoForward() = 0;
    [[nodiscard]] virtual int Quit() = 0;
    // 1 while the browser is busy loading (and when none is attached), else 0
    [[nodiscard]] virtual int IsBusy() = 0;
    // 1 when the page is complete, 0 on time-out (0 ms: no limit). The thread's messages are
    // dispatched meanwhile, so that the browser's events and the page can go on.
    [[nodiscard]] virtual int WaitForReadyStateComplete(unsigned timeoutMs) = 0;
    // Appends the input fields of the page not yet in the list (embedded browsers' first, then
    // the frames', then the page's own); the caller owns and deletes them. 0, or
    // RESULT_FEATURE_NOTFOUND when the page holds none, or 1 without a browser.
    [[nodiscard]] virtual int GetFormElements(TArray<IBrowserFormElement*, IBrowserFormElement*>& list) = 0;
    [[nodiscard]] virtual int CreateBrowser() = 0;
    // Attaches to the first open browser window whose title matches the pattern ('?' one
    // character, '*' any run, case-insensitive, matching a leading part of the title).
    [[nodiscard]] virtual int AttachToWindow(const TStrW& titlePattern) = 0;
    // The same, for a window that also shows a page of the given host (compared without case;
    // with its port when the host names one), so that a look-alike title elsewhere is passed by.
    [[nodiscard]] virtual int AttachToWindow(const TStrW& titlePattern, const TStrW& host) = 0;
    // -1 visible, 0 hidden or not known
    [[nodiscard]] virtual int IsVisible() = 0;
    virtual void SetVisible(int visible) = 0;
    // 0 uninitialised ... 4 complete
    [[nodiscard]] virtual int GetReadyState() = 0;
    [[nodiscard]] virtual int IsSameBrowser(IBrowser* other) = 0;
};

// A handler base for users of a browser: every notification does nothing.
class CBrowserEventHandler : public CEventHandlerImpl<IBrowserEventHandler, IBrowser> {
public:
    void OnNavigateComplete(IBrowser*, const TStrW&) override {}
    void OnDocumentComplete(IBrowser*, const TStrW&) override {}
    void OnQuit(IBrowser*) override {}
    void OnBeforeNavigate(IBrowser*, const TStrW&, const TStrW&, const TArray<TStrW>&, const TStrW&, int&) override {}
};

} // namespace Velmorak

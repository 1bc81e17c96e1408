// The worker of the formatting page and its hidden receiving window.
#include "features/safe/wizard/PostedProgressWorker.h"
#include "core/base/Result.h"

namespace Velmorak {
namespace Safe {

namespace {

const wchar_t kClassName[] = L"Velmorak.Safe.PostedProgress";
const UINT kPercentMessage = WM_APP + 1;
const UINT kDoneMessage = WM_APP + 2;

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

} // namespace

static_assert(RESULT_USER_CANCELED == 40, "the flag answers the cancel code");

CPostedProgressWorker::~CPostedProgressWorker()
{
    Abort();
    WaitForEnd();
    DestroyWindow();
}

bool CPostedProgressWorker::Run(Job job)
{
    WaitForEnd();
    if (!m_window) {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = ThisModule();
        windowClass.lpszClassName = kClassName;
        RegisterClassW(&windowClass);   // already registered by an earlier worker: fine
        m_window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), nullptr);
        if (!m_window)
            return false;
        SetWindowLongPtrW(m_window, GWLP_USERDATA, LONG_PTR(this));
    }
    m_job = std::move(job);
    m_abort = 0;
    m_lastPercent = -1;
    m_busy = true;
    if (!Start(THREAD_PRIORITY_NORMAL)) {
        m_busy = false;
        return false;
    }
    return true;
}

void CPostedProgressWorker::WaitForEnd()
{
    // the job ends on its own or at its next report after Abort; it waits for no window
    (void)Stop(INFINITE, 0);
}

void CPostedProgressWorker::ThreadMain()
{
    const int result = m_job ? m_job(this) : RESULT_ERROR;
    PostMessageW(m_window, kDoneMessage, WPARAM(result), 0);
}

int CPostedProgressWorker::Notify(int code, CBFXARG argument)
{
    if (code == CBFX_POSITION) {
        double value = argument.value;
        const int percent = value <= 0 ? 0 : value >= 100 ? 100 : int(value);
        if (percent != m_lastPercent) {
            m_lastPercent = percent;
            PostMessageW(m_window, kPercentMessage, WPARAM(percent), 0);
        }
    }
    return m_abort;
}

void CPostedProgressWorker::DestroyWindow()
{
    if (m_window) {
        // reports still queued go with the window
        ::DestroyWindow(m_window);
        m_window = nullptr;
    }
}

LRESULT CALLBACK CPostedProgressWorker::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CPostedProgressWorker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message == kPercentMessage) {
        if (!self->IsAborted())
            self->m_receiver.OnWorkerPercent(int(wParam));
        return 0;
    }
    if (self && message == kDoneMessage) {
        self->WaitForEnd();   // the thread posted this as its last step
        self->m_busy = false;
        // a page that was left has stopped listening
        if (!self->IsAborted())
            self->m_receiver.OnWorkerDone(int(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace Safe
} // namespace Velmorak

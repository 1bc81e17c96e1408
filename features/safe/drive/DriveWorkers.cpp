// The workers of a safe's engine calls and program starts.
#include "features/safe/drive/DriveWorkers.h"
#include "core/base/Result.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include <shellapi.h>
#include <atomic>

namespace Velmorak {
namespace Safe {

namespace {

std::atomic<ShellExecuteFunction> g_shellExecute{nullptr};

} // namespace

ShellExecuteFunction SetShellExecuteFunction(ShellExecuteFunction function)
{
    return g_shellExecute.exchange(function);
}

CMountThread::CMountThread(ILiveEncryptionEngine* engine, const TStrW& letter, const TStrW& path,
                           const CPassword& password, int readOnly)
    : m_engine(engine), m_letter(letter), m_path(path), m_password(password), m_readOnly(readOnly),
      m_result(RESULT_EXECUTE_FAILED)
{
}

CMountThread::~CMountThread()
{
    // the thread uses the record until it ends: wait for it before the strings go
    Close();
}

void CMountThread::ThreadMain()
{
    m_result = m_engine->Mount(m_letter, m_path, m_password, m_readOnly);
}

CUnmountThread::CUnmountThread(ILiveEncryptionEngine* engine, const TStrW& letter, int flags)
    : m_engine(engine), m_letter(letter), m_flags(flags), m_result(RESULT_EXECUTE_FAILED)
{
}

CUnmountThread::~CUnmountThread()
{
    Close();
}

void CUnmountThread::ThreadMain()
{
    m_result = m_engine->Unmount(m_letter, m_flags);
}

void CInUseThread::ThreadMain()
{
    m_result = m_engine->IsVolumeInUse(m_letter);
}

CShellExecuteThread::CShellExecuteThread(HWND window, const wchar_t* verb, const wchar_t* file,
                                         const wchar_t* parameters, const wchar_t* folder, int show)
    : m_window(window), m_verb(verb), m_file(file), m_parameters(parameters), m_folder(folder), m_show(show)
{
}

void CShellExecuteThread::ThreadMain()
{
    ShellExecuteFunction call = g_shellExecute.load();
    if (!call)
        call = ShellExecuteW;
    m_result = call(m_window, m_verb, m_file, m_parameters.IsEmpty() ? nullptr : m_parameters.GetBuffer(),
                    m_folder.IsEmpty() ? nullptr : m_folder.GetBuffer(), m_show);
}

} // namespace Safe
} // namespace Velmorak

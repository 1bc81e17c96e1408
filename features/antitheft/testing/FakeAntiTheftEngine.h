// Test support: an anti-theft engine that plays the service from fields the test sets, and
// records what it was asked to do.
#pragma once
#include "core/base/Result.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include <string>
#include <vector>

namespace Velmorak {
namespace AntiTheftTesting {

class CFakeEngine : public AntiTheftEngine::IAntiTheftEngine {
public:
    int Initialize() override { return Call(L"Initialize", RESULT_SUCCESS); }
    bool IsServiceInstalled() override { return m_installed; }
    int InstallService() override
    {
        m_installed = m_installResult == RESULT_SUCCESS;
        m_running = m_installed;
        return Call(L"InstallService", m_installResult);
    }
    int UninstallService() override
    {
        m_installed = m_running = false;
        return Call(L"UninstallService", RESULT_SUCCESS);
    }
    int StartService() override
    {
        if (m_startResult != RESULT_SUCCESS)
            return Call(L"StartService", m_startResult);
        m_running = m_installed;
        return Call(L"StartService", m_installed ? RESULT_SUCCESS : RESULT_ERROR);
    }
    int StopService() override
    {
        m_running = false;
        return Call(L"StopService", RESULT_SUCCESS);
    }
    bool IsServiceRunning() override { return m_running; }
    TStrW Enable() override
    {
        Call(L"Enable", 0);
        m_active = m_running;
        return TStrW(m_running ? L"OK" : L"");
    }
    TStrW Disable() override
    {
        Call(L"Disable", 0);
        if (m_running)
            m_active = false;
        return TStrW(m_running ? L"OK" : L"");
    }
    bool IsActive() override { return m_running && m_active; }
    TStrW GetUrlSaveTime() override { return TStrW(m_running ? m_saveTime.c_str() : L""); }
    int SetTarget(const wchar_t* address) override
    {
        m_target = address ? address : L"";
        return Call(L"SetTarget", m_targetResult);
    }
    TStrW GetGuid() override { return TStrW(m_running ? m_guid.c_str() : L""); }
    TStrW GetLastResult(int part) override
    {
        return m_running ? AntiTheftEngine::LastResultPart(TStrW(m_lastResult.c_str()), part) : TStrW();
    }
    TStrW GetLastResultState() override { return GetLastResult(AntiTheftEngine::LASTRESULT_STATE); }
    bool IsDeprecated() override { return GetLastResultState() == L"DEPRECATED"; }
    int Connect() override { return Call(L"Connect", m_running ? m_connectResult : RESULT_ERROR); }

    bool m_installed = true;
    bool m_running = true;
    bool m_active = false;
    int m_installResult = RESULT_SUCCESS;
    int m_startResult = RESULT_SUCCESS;  // anything else: the service does not start
    int m_connectResult = RESULT_SUCCESS;
    int m_targetResult = RESULT_SUCCESS;
    std::wstring m_guid;
    std::wstring m_saveTime;
    std::wstring m_lastResult = L"12/16/2026 2:03:05 PM INACTIVE";
    std::wstring m_target;
    std::vector<std::wstring> m_calls;

private:
    int Call(const wchar_t* name, int result)
    {
        m_calls.push_back(name);
        return result;
    }
};

} // namespace AntiTheftTesting
} // namespace Velmorak

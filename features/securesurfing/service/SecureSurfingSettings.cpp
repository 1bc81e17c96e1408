// The names of the secure-surfing settings and the filter group's binding.
#include "features/securesurfing/service/SecureSurfingSettings.h"

namespace Velmorak {

namespace SecureSurfingEngine {

const wchar_t REGKEY_VOP_FILTERAGENTID[] = L"SecureSurfing/AgentID";
const wchar_t REGKEY_VOP_FILTERAGENTID_VALUE[] = L"Change";
const wchar_t REGKEY_VOP_FILTERAGENTID_STRVALUE[] = L"AlternativeAgentID";
const wchar_t REGKEY_VOP_FILTERACTIVEX[] = L"SecureSurfing/ActiveX";
const wchar_t REGKEY_VOP_FILTERACTIVEX_VALUE[] = L"BlockAll";
const wchar_t REGKEY_VOP_FILTERCOOKIES[] = L"SecureSurfing/Cookies";
const wchar_t REGKEY_VOP_FILTERCOOKIES_VALUE[] = L"BlockAll";
const wchar_t REGKEY_VOP_FILTERREFERER[] = L"SecureSurfing/Referer";
const wchar_t REGKEY_VOP_FILTERREFERER_VALUE[] = L"Hide";
const wchar_t REGKEY_VOP_FILTERSCRIPTS[] = L"SecureSurfing/Scripts";
const wchar_t REGKEY_VOP_FILTERSCRIPTS_VALUE[] = L"FilterAll";
const wchar_t REGKEY_VOP_FILTERSCRIPTS_POPUPWINDOWS_VALUE[] = L"PopupWindows";
const wchar_t REGKEY_VOP_FILTERSCRIPTS_ONCLOSE_VALUE[] = L"OnClose";
const wchar_t REGKEY_VOP_FILTERSCRIPTS_MOUSEFUNCTION_VALUE[] = L"MouseFunction";
const wchar_t REGKEY_VOP_FILTERSCRIPTS_BACKGROUNDSOUND_VALUE[] = L"BackgroundSound";

CSecureSurfingFilterItems::CSecureSurfingFilterItems()
    : m_bFilterAgentID(nullptr, 0), m_strAlternativeAgentID(nullptr, L""), m_bFilterActiveX(nullptr, 0),
      m_bFilterCookies(nullptr, 0), m_bFilterReferer(nullptr, 0), m_bFilterScripts(nullptr, 0),
      m_bFilterScriptsPopupWindow(nullptr, 0), m_bFilterScriptsOnClose(nullptr, 0),
      m_bFilterScriptsMouseFunction(nullptr, 0), m_bFilterScriptsBackgroundSound(nullptr, 0)
{
}

void CSecureSurfingFilterItems::Bind(CConfig* agentConfig)
{
    m_bFilterAgentID.Bind(agentConfig);
    m_strAlternativeAgentID.Bind(agentConfig);
    m_bFilterActiveX.Bind(agentConfig);
    m_bFilterCookies.Bind(agentConfig);
    m_bFilterReferer.Bind(agentConfig);
    m_bFilterScripts.Bind(agentConfig);
    m_bFilterScriptsPopupWindow.Bind(agentConfig);
    m_bFilterScriptsOnClose.Bind(agentConfig);
    m_bFilterScriptsMouseFunction.Bind(agentConfig);
    m_bFilterScriptsBackgroundSound.Bind(agentConfig);
}

} // namespace SecureSurfingEngine

namespace SecureSurfing {

const wchar_t REGISTRYKEY_SECURESURFINGDISPLAY[] = L"SecureSurfing";
const wchar_t SECURESURFINGDISPLAY_SHOWGLOBE[] = L"ShowGlobe";

} // namespace SecureSurfing
} // namespace Velmorak

// The secure-surfing settings as configuration items: the agent's web filters, stored below the
// agent's registry root where the agent reads them, and the front end's globe-or-map choice.
#pragma once
#include "core/registry/ConfigItem.h"

namespace Velmorak {

namespace SecureSurfingEngine {

extern const wchar_t REGKEY_VOP_FILTERAGENTID[];                          // "SecureSurfing/AgentID"
extern const wchar_t REGKEY_VOP_FILTERAGENTID_VALUE[];                    // "Change"
extern const wchar_t REGKEY_VOP_FILTERAGENTID_STRVALUE[];                 // "AlternativeAgentID"
extern const wchar_t REGKEY_VOP_FILTERACTIVEX[];                          // "SecureSurfing/ActiveX"
extern const wchar_t REGKEY_VOP_FILTERACTIVEX_VALUE[];                    // "BlockAll"
extern const wchar_t REGKEY_VOP_FILTERCOOKIES[];                          // "SecureSurfing/Cookies"
extern const wchar_t REGKEY_VOP_FILTERCOOKIES_VALUE[];                    // "BlockAll"
extern const wchar_t REGKEY_VOP_FILTERREFERER[];                          // "SecureSurfing/Referer"
extern const wchar_t REGKEY_VOP_FILTERREFERER_VALUE[];                    // "Hide"
extern const wchar_t REGKEY_VOP_FILTERSCRIPTS[];                          // "SecureSurfing/Scripts"
extern const wchar_t REGKEY_VOP_FILTERSCRIPTS_VALUE[];                    // "FilterAll"
extern const wchar_t REGKEY_VOP_FILTERSCRIPTS_POPUPWINDOWS_VALUE[];       // "PopupWindows"
extern const wchar_t REGKEY_VOP_FILTERSCRIPTS_ONCLOSE_VALUE[];            // "OnClose"
extern const wchar_t REGKEY_VOP_FILTERSCRIPTS_MOUSEFUNCTION_VALUE[];      // "MouseFunction"
extern const wchar_t REGKEY_VOP_FILTERSCRIPTS_BACKGROUNDSOUND_VALUE[];    // "BackgroundSound"

template <const wchar_t* KEY, const wchar_t* VALUE>
using TFilterSwitch = CConfigItem<int, KEY, VALUE, CONFIG_ITEM_ORDINARY>;

// The agent's web filters. Built unbound (reading one then is a fault); Bind gives all ten the
// agent's configuration. Every switch defaults to 0 and the agent text to empty.
struct CSecureSurfingFilterItems {
    CSecureSurfingFilterItems();
    void Bind(CConfig* agentConfig);

    TFilterSwitch<REGKEY_VOP_FILTERAGENTID, REGKEY_VOP_FILTERAGENTID_VALUE> m_bFilterAgentID;
    CConfigItem<TStrW, REGKEY_VOP_FILTERAGENTID, REGKEY_VOP_FILTERAGENTID_STRVALUE, CONFIG_ITEM_ORDINARY>
        m_strAlternativeAgentID;
    TFilterSwitch<REGKEY_VOP_FILTERACTIVEX, REGKEY_VOP_FILTERACTIVEX_VALUE> m_bFilterActiveX;
    TFilterSwitch<REGKEY_VOP_FILTERCOOKIES, REGKEY_VOP_FILTERCOOKIES_VALUE> m_bFilterCookies;
    TFilterSwitch<REGKEY_VOP_FILTERREFERER, REGKEY_VOP_FILTERREFERER_VALUE> m_bFilterReferer;
    TFilterSwitch<REGKEY_VOP_FILTERSCRIPTS, REGKEY_VOP_FILTERSCRIPTS_VALUE> m_bFilterScripts;
    TFilterSwitch<REGKEY_VOP_FILTERSCRIPTS, REGKEY_VOP_FILTERSCRIPTS_POPUPWINDOWS_VALUE> m_bFilterScriptsPopupWindow;
    TFilterSwitch<REGKEY_VOP_FILTERSCRIPTS, REGKEY_VOP_FILTERSCRIPTS_ONCLOSE_VALUE> m_bFilterScriptsOnClose;
    TFilterSwitch<REGKEY_VOP_FILTERSCRIPTS, REGKEY_VOP_FILTERSCRIPTS_MOUSEFUNCTION_VALUE> m_bFilterScriptsMouseFunction;
    TFilterSwitch<REGKEY_VOP_FILTERSCRIPTS, REGKEY_VOP_FILTERSCRIPTS_BACKGROUNDSOUND_VALUE>
        m_bFilterScriptsBackgroundSound;
};

} // namespace SecureSurfingEngine

namespace SecureSurfing {

extern const wchar_t REGISTRYKEY_SECURESURFINGDISPLAY[];   // "SecureSurfing"
extern const wchar_t SECURESURFINGDISPLAY_SHOWGLOBE[];     // "ShowGlobe"

// The globe (1) or the 2D map (0), bound to the product's configuration; defaults to the globe.
class CShowGlobeItem
    : public CConfigItem<int, REGISTRYKEY_SECURESURFINGDISPLAY, SECURESURFINGDISPLAY_SHOWGLOBE, CONFIG_ITEM_DISPLAY> {
public:
    explicit CShowGlobeItem(CConfig* productConfig = nullptr) : CConfigItem(productConfig, 1) {}
};

} // namespace SecureSurfing
} // namespace Velmorak

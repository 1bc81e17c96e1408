// The program's "-install" and "-uninstall": autostart entries, companion libraries, the
// features' and the channel's own steps.
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/system/Library.h"
#include "product/channel/Channel.h"
#include "product/feature/Feature.h"
#include "product/framework/Autostart.h"
#include "product/framework/XMLProduct.h"

namespace Velmorak {

namespace {

// Keeps the first failure of a sequence whose steps all run.
class CFirstFailure {
public:
    void Add(int result)
    {
        if (result != RESULT_SUCCESS && m_result == RESULT_SUCCESS)
            m_result = result;
    }
    int Result() const { return m_result; }

private:
    int m_result = RESULT_SUCCESS;
};

// The features' hook in array order; the first failure ends the walk.
template <class Hook>
int RunFeatureHooks(const TArray<CFeature*, CFeature*>& features, Hook hook)
{
    for (CFeature* feature : features)
        if (int result = hook(feature))
            return result;
    return RESULT_SUCCESS;
}

} // namespace

TStrW CXMLProduct::GetShellExtensionDllName()
{
    return GetModuleDir() + GetID() + L"se.dll";
}

TStrW CXMLProduct::GetBrowserPluginDllName()
{
    return GetModuleDir() + GetID() + L"iep.dll";
}

TStrW CXMLProduct::GetMailOpDllName()
{
    return GetModuleDir() + GetID() + L"op.dll";
}

int CXMLProduct::CallServerDlls(int (*call)(const wchar_t* fileName))
{
    // in the order of the libraries, each only when a feature asks for it
    const struct { int capability; TStrW file; } libraries[] = {
        {FEATURE_CAPABILITY_SHELL_EXTENSION, GetShellExtensionDllName()},
        {FEATURE_CAPABILITY_BROWSER_PLUGIN, GetBrowserPluginDllName()},
        {FEATURE_CAPABILITY_MAIL_OPERATIONS, GetMailOpDllName()},
    };
    CFirstFailure result;
    for (const auto& library : libraries)
        if (HasFeatureCapability(library.capability) == 1)
            result.Add(call(library.file));
    return result.Result();
}

int CXMLProduct::RegisterServerDlls()
{
    return CallServerDlls(RegisterServerDll);
}

int CXMLProduct::UnregisterServerDlls()
{
    return CallServerDlls(UnregisterServerDll);
}

int CXMLProduct::Install()
{
    m_runMode = RUNMODE_EXPORT;
    CFirstFailure result;
    const TStrW id = GetID();
    result.Add(SetRunOnceEntry(id, true, true));
    result.Add(SetRunEntry(id, false, true));
    (void)InstantiateFeatures();  // a listed feature without factory has nothing to install
    result.Add(RegisterServerDlls());
    result.Add(RunFeatureHooks(m_features, [](CFeature* feature) { return feature->OnInstall(); }));
    CChannel* channel = GetChannel();
    result.Add(channel ? channel->OnInstall() : RESULT_CHANNEL_NOTFOUND);
    return result.Result();
}

int CXMLProduct::Uninstall()
{
    m_runMode = RUNMODE_EXPORT;
    CFirstFailure result;
    const TStrW id = GetID();
    result.Add(SetRunOnceEntry(id, false, true));
    result.Add(SetRunEntry(id, false, true));
    (void)InstantiateFeatures();  // as above
    CChannel* channel = GetChannel();
    result.Add(channel ? channel->OnUninstall() : RESULT_CHANNEL_NOTFOUND);
    result.Add(RunFeatureHooks(m_features, [](CFeature* feature) { return feature->OnUninstall(); }));
    result.Add(UnregisterServerDlls());
    return result.Result();
}

} // namespace Velmorak

#include "passwords/keydevices/KeyDeviceList.h"
#include "core/base/Result.h"
#include "passwords/keydevices/ActiveSyncKeyDevice.h"
#include "passwords/keydevices/CodeMeterKeyDevice.h"
#include "passwords/keydevices/KeyDeviceRelease.h"
#include "passwords/keydevices/RemovableKeyDevice.h"
#include "ui/devicechange/DeviceChangeWnd.h"
#include <algorithm>
#include <memory>
#include <vector>

namespace Velmorak {

namespace {

std::unique_ptr<Zuli::CDeviceChangeWnd> g_deviceWindow;
std::vector<IKeyDeviceSource*> g_sources;
// The sticks, while their runtime loads, and the handheld, while a connection manager exists.
std::unique_ptr<IKeyDeviceSource> g_codeMeter;
std::unique_ptr<IKeyDeviceSource> g_activeSync;

// The sources the product's description asks for, made when missing.
void EnsureKeyDevices(IKeyDeviceSupport* product)
{
    if (!product)
        return;
    // whatever is made here goes with the product's shutdown, before COM ends
    SetKeyDeviceRelease(&ReleaseKeyDeviceSources);
    // asked again while missing: the runtimes may be installed meanwhile
    if (product->SupportsCodeMeterKeyDevice() && !g_codeMeter)
        g_codeMeter.reset(CreateCodemeterKeyDeviceSource());
    if (product->SupportsActiveSyncKeyDevice() && !g_activeSync)
        g_activeSync.reset(CreateActiveSyncKeyDeviceSource());
    if (product->SupportsRemovableKeyDevice() && !g_deviceWindow) {
        std::unique_ptr<Zuli::CDeviceChangeWnd> window(new Zuli::CDeviceChangeWnd());
        if (window->CreateDeviceChangeWindow())
            g_deviceWindow = std::move(window);
    }
}

// The product's own sources (sticks, then the handheld), then the registered ones.
std::vector<IKeyDeviceSource*> Sources()
{
    std::vector<IKeyDeviceSource*> sources;
    if (g_codeMeter)
        sources.push_back(g_codeMeter.get());
    if (g_activeSync)
        sources.push_back(g_activeSync.get());
    sources.insert(sources.end(), g_sources.begin(), g_sources.end());
    return sources;
}

} // namespace

int EnumerateKeyDevices(IKeyDeviceSupport* product, TArray<IKeyDevice*, IKeyDevice*>& devices)
{
    EnsureKeyDevices(product);
    for (IKeyDeviceSource* source : Sources()) {
        TArray<IKeyDevice*, IKeyDevice*> found;
        if (source->EnumKeyDevices(found) == RESULT_SUCCESS)
            for (int i = 0; i < found.GetCount(); ++i)
                devices.Add(found[i]);
    }
    if (g_deviceWindow)
        (void)EnumRemovableKeyDevices(devices);   // always 0
    return RESULT_SUCCESS;
}

int AddTokenHandler(IKeyDeviceSupport* product, ITokenEventHandler* handler)
{
    EnsureKeyDevices(product);
    if (!handler)
        return RESULT_SUCCESS;
    // the handler's OnAttach answers are of no interest here
    if (g_deviceWindow)
        (void)g_deviceWindow->TokenEvents()->AddHandler(handler);  // a sender that refuses sends this handler no events, as one that is absent
    for (IKeyDeviceSource* source : Sources())
        if (ITokenEventSender* sender = source->GetTokenSender())
            (void)sender->AddHandler(handler);  // see above
    return RESULT_SUCCESS;
}

int RemoveTokenHandler(IKeyDeviceSupport* product, ITokenEventHandler* handler)
{
    EnsureKeyDevices(product);
    if (!handler)
        return RESULT_SUCCESS;
    if (g_deviceWindow)
        g_deviceWindow->TokenEvents()->RemoveHandler(handler);
    for (IKeyDeviceSource* source : Sources())
        if (ITokenEventSender* sender = source->GetTokenSender())
            sender->RemoveHandler(handler);
    return RESULT_SUCCESS;
}

void RegisterKeyDeviceSource(IKeyDeviceSource* source)
{
    if (source && std::find(g_sources.begin(), g_sources.end(), source) == g_sources.end())
        g_sources.push_back(source);
}

void UnregisterKeyDeviceSource(IKeyDeviceSource* source)
{
    g_sources.erase(std::remove(g_sources.begin(), g_sources.end(), source), g_sources.end());
}

HWND GetKeyDeviceChangeWindow()
{
    return g_deviceWindow ? g_deviceWindow->GetHandle() : nullptr;
}

void ReleaseKeyDeviceSources()
{
    g_deviceWindow.reset();
    g_codeMeter.reset();
    g_activeSync.reset();
}

} // namespace Velmorak

#include "passwords/keydevices/KeyDeviceList.h"
#include "core/base/Result.h"
#include "passwords/keydevices/RemovableKeyDevice.h"
#include "product/framework/Product.h"
#include "ui/devicechange/DeviceChangeWnd.h"
#include <memory>

namespace Velmorak {

namespace {

std::unique_ptr<Zuli::CDeviceChangeWnd> g_deviceWindow;

bool IsYes(const TStrW& text)
{
    return !text.IsEmpty() && wcschr(L"1tTyY", text[0]) != nullptr;
}

// The sources the product's description asks for, made when missing.
void EnsureKeyDevices(CProduct* product)
{
    if (!product)
        return;
    // The handheld and stick sources are not part of this program: their support flags
    // ("SupportActiveSyncKeyDevice", "SupportCodeMeterKeyDevice") leave the list unchanged.
    if (IsYes(product->GetStringProperty(L"SupportRemovableKeyDevice", L"")) && !g_deviceWindow) {
        std::unique_ptr<Zuli::CDeviceChangeWnd> window(new Zuli::CDeviceChangeWnd());
        if (window->CreateDeviceChangeWindow())
            g_deviceWindow = std::move(window);
    }
}

} // namespace

int EnumerateKeyDevices(CProduct* product, TArray<IKeyDevice*, IKeyDevice*>& devices)
{
    EnsureKeyDevices(product);
    if (g_deviceWindow)
        (void)EnumRemovableKeyDevices(devices);   // always 0
    return RESULT_SUCCESS;
}

int AddTokenHandler(CProduct* product, ITokenEventHandler* handler)
{
    EnsureKeyDevices(product);
    if (g_deviceWindow && handler)
        (void)g_deviceWindow->TokenEvents()->AddHandler(handler);   // the handler's OnAttach answer
    return RESULT_SUCCESS;
}

int RemoveTokenHandler(CProduct* product, ITokenEventHandler* handler)
{
    EnsureKeyDevices(product);
    if (g_deviceWindow && handler)
        g_deviceWindow->TokenEvents()->RemoveHandler(handler);
    return RESULT_SUCCESS;
}

HWND GetKeyDeviceChangeWindow()
{
    return g_deviceWindow ? g_deviceWindow->GetHandle() : nullptr;
}

void ReleaseKeyDeviceSources()
{
    g_deviceWindow.reset();
}

} // namespace Velmorak

// The product's key devices: the ones present now, and the listeners that hear when one is
// inserted or removed. The sources are made on first use, as the product supports them
// (IKeyDeviceSupport, which the product implements): removable drives make the device-change
// window that reports them (on the thread that first asks, the UI thread); the handheld listens
// to ActiveSync's connection manager, and the sticks load the CodeMeter runtime, each when
// installed. The product's shutdown releases them (KeyDeviceRelease.h).
#pragma once
#include "core/containers/Array.h"
#include "passwords/keydevices/KeyDeviceSupport.h"
#include <windows.h>

namespace Velmorak {

class IKeyDevice;
class ITokenEventHandler;
class ITokenEventSender;

// A source of key devices other than removable drives (a handheld connection, a stick runtime):
// its present devices and the sender of its insert and remove events, which may fire on a
// thread of its own.
class IKeyDeviceSource {
public:
    [[nodiscard]] virtual int EnumKeyDevices(TArray<IKeyDevice*, IKeyDevice*>& devices) = 0;
    virtual ITokenEventSender* GetTokenSender() = 0;
    virtual ~IKeyDeviceSource() {}
};

// Sources are listed before the removable drives, in the order they were registered (sticks
// first, then the handheld). The caller keeps a source alive while it is registered.
void RegisterKeyDeviceSource(IKeyDeviceSource* source);
void UnregisterKeyDeviceSource(IKeyDeviceSource* source);

// Appends the present key devices; they stay owned by the key-device code. 0.
[[nodiscard]] int EnumerateKeyDevices(IKeyDeviceSupport* product, TArray<IKeyDevice*, IKeyDevice*>& devices);
// Registers the handler, at most once, with every source of the product. 0.
[[nodiscard]] int AddTokenHandler(IKeyDeviceSupport* product, ITokenEventHandler* handler);
[[nodiscard]] int RemoveTokenHandler(IKeyDeviceSupport* product, ITokenEventHandler* handler);
// The window that reports removable drives; null until a supporting product made it.
HWND GetKeyDeviceChangeWindow();
// Destroys the sources (their listeners are told): the window, the sticks, the handheld. The
// product's shutdown calls it through its release hook; tests call it too.
void ReleaseKeyDeviceSources();

} // namespace Velmorak

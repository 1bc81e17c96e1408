// The resource provider: icons, cursors and bitmaps by name, from files, archives or the module.
#pragma once
#include "core/containers/Event.h"
#include "core/text/Str.h"
#include <memory>

namespace Velmorak {

class CBitmapResource;
class CZipResources;
class IResourceProvider;

// Offered every name before a lookup; may change the name or the module to look in.
class IResourceProviderHandler : public TIEventHandler<IResourceProvider> {
public:
    virtual void OnLoadResource(IResourceProvider* provider, LPCWSTR& name, HMODULE& module) = 0;
};

// A name may be an integer resource identifier (MAKEINTRESOURCE). The handles belong to the
// caller. (LoadIcon, LoadBitmap and LoadCursor are Windows' W macros here as everywhere.)
class IResourceProvider : public TIEventSender<IResourceProviderHandler> {
public:
    virtual HICON LoadIcon(LPCWSTR name) = 0;          // 32 x 32
    virtual HICON LoadIconLarge(LPCWSTR name) = 0;     // 48 x 48
    virtual HICON LoadIconSmall(LPCWSTR name) = 0;     // 16 x 16
    virtual HICON LoadIconSmall2(LPCWSTR name) = 0;    // the same as LoadIconSmall
    virtual HBITMAP LoadBitmap(LPCWSTR name) = 0;      // its own size
    // LoadCursorW on the module, nothing else.
    virtual HCURSOR LoadCursor(LPCWSTR name) = 0;
    virtual HCURSOR LoadCursorImage(LPCWSTR name) = 0;
    virtual std::unique_ptr<CBitmapResource> LoadBitmapResource(LPCWSTR name, LPCWSTR type) = 0;
    virtual std::unique_ptr<CBitmapResource> LoadBitmapResource(LPCWSTR name) = 0;
};

class CResourceProviderHandler : public CEventHandlerImpl<IResourceProviderHandler, IResourceProvider> {
public:
    void OnLoadResource(IResourceProvider*, LPCWSTR&, HMODULE&) override {}
};

template <class I>
class CResourceProviderImpl : public CEventSenderImpl<I, IResourceProviderHandler> {
};

namespace Zuli {

// Looks in order: a file named by the name, the temporary file of an archive entry
// 'res/<TYPE>/<name>.<ext>' (deleted right after loading), the module's resources. Relative
// names and loose files are taken from the program folder, never from the current folder.
class CResourceProviderWin32 : public CResourceProviderImpl<IResourceProvider> {
public:
    // The program's module, the process's archives and the program folder.
    CResourceProviderWin32();
    CResourceProviderWin32(HMODULE module, CZipResources& archives, const wchar_t* folder);

    HICON LoadIcon(LPCWSTR name) override;
    HICON LoadIconLarge(LPCWSTR name) override;
    HICON LoadIconSmall(LPCWSTR name) override;
    HICON LoadIconSmall2(LPCWSTR name) override;
    HBITMAP LoadBitmap(LPCWSTR name) override;
    HCURSOR LoadCursor(LPCWSTR name) override;
    HCURSOR LoadCursorImage(LPCWSTR name) override;
    std::unique_ptr<CBitmapResource> LoadBitmapResource(LPCWSTR name, LPCWSTR type) override;
    std::unique_ptr<CBitmapResource> LoadBitmapResource(LPCWSTR name) override;

    HMODULE GetModule() const { return m_module; }

private:
    HANDLE LoadImageHandle(LPCWSTR name, UINT kind, int width, int height);
    void OfferToHandlers(LPCWSTR& name, HMODULE& module);

    HMODULE m_module;
    CZipResources* m_archives;
    TStrW m_folder;
};

} // namespace Zuli

// The module's provider, created at start-up.
Zuli::CResourceProviderWin32& GetResourceProvider();

} // namespace Velmorak

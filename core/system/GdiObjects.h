// Owners of GDI objects (bitmaps, brushes, fonts, icons, pens, regions), of memory and window
// device contexts, and of an object selected into a device context for a while.
#pragma once
#include <windows.h>

namespace Velmorak {

// How a GDI handle kind is freed: DeleteObject for all but icons (and cursors, the same type),
// which DestroyIcon frees.
template <typename H>
struct TGdiTraits {
    static bool Free(H handle) { return DeleteObject(handle) != FALSE; }
};
template <>
struct TGdiTraits<HICON> {
    static bool Free(HICON handle) { return DestroyIcon(handle) != FALSE; }
};

// One GDI handle. The owning variant (Owning = true) frees what it holds when it is destroyed
// or given another handle; the borrowing variant never frees anything and says so in its type.
// Neither copies; the owning one hands its handle over by moving or Detach.
template <typename H, bool Owning>
class TGdiObject {
public:
    TGdiObject() = default;
    explicit TGdiObject(H handle) : m_handle(handle) {}
    ~TGdiObject() { (void)Free(); } // a handle GDI refuses to free cannot be helped here
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;
    TGdiObject(TGdiObject&& other) noexcept : m_handle(other.Detach()) {}
    TGdiObject& operator=(TGdiObject&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }

    // Holds handle instead of the one held (which the owning variant frees unless it is the same).
    void Reset(H handle = nullptr)
    {
        if (handle == m_handle)
            return;
        (void)Free(); // see the destructor
        m_handle = handle;
    }
    // Lets go of the handle without freeing it.
    H Detach()
    {
        H handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    // Frees the handle (owning variant) and forgets it; a handle that GDI refuses to free (one
    // still selected into a device context) stays held. True when nothing is held afterwards.
    bool Free()
    {
        if (!m_handle)
            return true;
        if (Owning && !TGdiTraits<H>::Free(m_handle))
            return false;
        m_handle = nullptr;
        return true;
    }

    H Get() const { return m_handle; }
    operator H() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    H m_handle = nullptr;
};

using CGdiBitmap = TGdiObject<HBITMAP, true>;
using CGdiBitmapRef = TGdiObject<HBITMAP, false>;
using CGdiBrush = TGdiObject<HBRUSH, true>;
using CGdiBrushRef = TGdiObject<HBRUSH, false>;
using CGdiFont = TGdiObject<HFONT, true>;
using CGdiFontRef = TGdiObject<HFONT, false>;
using CGdiIcon = TGdiObject<HICON, true>;
using CGdiIconRef = TGdiObject<HICON, false>;
using CGdiPen = TGdiObject<HPEN, true>;
using CGdiPenRef = TGdiObject<HPEN, false>;
using CGdiRegion = TGdiObject<HRGN, true>;
using CGdiRegionRef = TGdiObject<HRGN, false>;

// Selects an object into a device context and puts the one it replaced back when destroyed.
class CSelectObject {
public:
    CSelectObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(dc && object ? SelectObject(dc, object) : nullptr) {}
    ~CSelectObject() { Restore(); }
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;

    // False when the object could not be selected.
    bool IsSelected() const { return m_old != nullptr; }
    // The object selected before.
    HGDIOBJ Old() const { return m_old; }
    // Puts the previous object back now (once).
    void Restore()
    {
        if (m_old)
            SelectObject(m_dc, m_old);
        m_old = nullptr;
    }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// Owns a device context made by CreateCompatibleDC (or CreateDC); the destructor deletes it.
class CMemoryDC {
public:
    CMemoryDC() = default;
    // A memory DC compatible with reference (null: the screen).
    explicit CMemoryDC(HDC reference) : m_dc(CreateCompatibleDC(reference)) {}
    ~CMemoryDC() { Delete(); }
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // Takes over a device context made elsewhere, deleting the one held.
    void Attach(HDC dc)
    {
        Delete();
        m_dc = dc;
    }
    void Delete()
    {
        HDC dc = m_dc;
        m_dc = nullptr;
        if (dc)
            DeleteDC(dc);
    }

    HDC Get() const { return m_dc; }
    operator HDC() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HDC m_dc = nullptr;
};

// The device context of a window (null: the screen) from GetDC; the destructor releases it.
class CWindowDC {
public:
    explicit CWindowDC(HWND window) : m_dc(GetDC(window)), m_window(window) {}
    ~CWindowDC() { Release(); }
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;

    void Release()
    {
        HDC dc = m_dc;
        m_dc = nullptr;
        if (dc)
            ReleaseDC(m_window, dc);
    }

    HDC Get() const { return m_dc; }
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HWND m_window;
};

// The brush holder: one brush at a time, deleted with the holder.
class CBrushHolder {
public:
    // Each replaces a brush already held; false when GDI could not create one, or when the
    // brush held cannot be deleted (it stays held then).
    bool CreateSolidBrushHandle(COLORREF colour) { return Store(CreateSolidBrush(colour)); }
    bool CreatePatternBrushHandle(HBITMAP bitmap) { return Store(CreatePatternBrush(bitmap)); }
    // Deletes the brush; the field is cleared only when DeleteObject succeeds.
    bool DeleteGdiObject() { return m_brush.Free(); }
    HBRUSH GetHandle() const { return m_brush.Get(); }

private:
    bool Store(HBRUSH brush)
    {
        CGdiBrush made(brush);
        if (!made || !m_brush.Free())
            return false;
        m_brush = static_cast<CGdiBrush&&>(made);
        return true;
    }
    CGdiBrush m_brush;
};

} // namespace Velmorak

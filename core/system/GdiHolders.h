// Owners of a GDI brush, a memory device context and a window's device context.
#pragma once
#include <windows.h>

namespace Velmorak {

// Owns one brush; the destructor deletes it.
class CBrushHolder {
public:
    CBrushHolder() {}
    CBrushHolder(const CBrushHolder&) = delete;
    CBrushHolder& operator=(const CBrushHolder&) = delete;
    ~CBrushHolder() { (void)DeleteGdiObject(); }

    // Each replaces a brush already held; false when GDI could not create one.
    bool CreateSolidBrushHandle(COLORREF colour);
    bool CreatePatternBrushHandle(HBITMAP bitmap);
    // Deletes the brush; the field is cleared only when DeleteObject succeeds.
    bool DeleteGdiObject();
    HBRUSH GetHandle() const { return m_brush; }

private:
    bool Store(HBRUSH brush);
    HBRUSH m_brush = nullptr;
};

// Owns a device context created with CreateDC or CreateCompatibleDC.
class CDCHolder {
public:
    explicit CDCHolder(HDC dc = nullptr) : m_dc(dc) {}
    CDCHolder(const CDCHolder&) = delete;
    CDCHolder& operator=(const CDCHolder&) = delete;
    ~CDCHolder() { DeleteOwnedDC(); }

    void DeleteOwnedDC();
    HDC GetHandle() const { return m_dc; }

private:
    HDC m_dc;
};

// Holds the device context of a window from GetDC; the destructor releases it.
class CWindowDCHolder {
public:
    explicit CWindowDCHolder(HWND window) : m_dc(GetDC(window)), m_window(window) {}
    CWindowDCHolder(const CWindowDCHolder&) = delete;
    CWindowDCHolder& operator=(const CWindowDCHolder&) = delete;
    ~CWindowDCHolder() { ReleaseWindowDC(); }

    void ReleaseWindowDC();
    HDC GetHandle() const { return m_dc; }

private:
    HDC m_dc;
    HWND m_window;
};

} // namespace Velmorak

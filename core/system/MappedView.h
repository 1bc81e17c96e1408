// CMappedView: one view of a file mapping, unmapped by its destructor.
#pragma once
#include <windows.h>

namespace Velmorak {

// The owner of what MapViewOfFile returns. The mapping handle stays the caller's: a view keeps
// its mapping alive by itself, so the handle may be closed while the view is held.
class CMappedView {
public:
    CMappedView() = default;
    ~CMappedView() { Unmap(); }
    CMappedView(const CMappedView&) = delete;
    CMappedView& operator=(const CMappedView&) = delete;
    CMappedView(CMappedView&& other) noexcept : m_view(other.m_view) { other.m_view = nullptr; }
    CMappedView& operator=(CMappedView&& other) noexcept
    {
        if (this != &other) {
            Unmap();
            m_view = other.m_view;
            other.m_view = nullptr;
        }
        return *this;
    }

    // Maps size bytes (0: the whole mapping) from the start with the access given
    // (FILE_MAP_READ, FILE_MAP_ALL_ACCESS...), unmapping a view held before. False when the
    // system refuses; GetLastError() tells why.
    bool Map(HANDLE mapping, DWORD access, SIZE_T size = 0)
    {
        Unmap();
        m_view = MapViewOfFile(mapping, access, 0, 0, size);
        return m_view != nullptr;
    }
    void Unmap()
    {
        void* view = m_view;
        m_view = nullptr;
        if (view)
            UnmapViewOfFile(view);
    }

    void* Data() const { return m_view; }
    unsigned char* Bytes() const { return static_cast<unsigned char*>(m_view); }
    explicit operator bool() const { return m_view != nullptr; }
    // The bytes reachable from the start of the view: the region the system mapped, whole pages
    // (0 without a view). The size a peer states must be checked against this.
    SIZE_T MappedSize() const
    {
        MEMORY_BASIC_INFORMATION info = {};
        if (!m_view || !VirtualQuery(m_view, &info, sizeof(info)))
            return 0;
        return info.RegionSize - SIZE_T(static_cast<const char*>(m_view) - static_cast<const char*>(info.BaseAddress));
    }

private:
    void* m_view = nullptr;
};

} // namespace Velmorak

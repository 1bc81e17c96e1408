// CSharedArchiveBlock: a resource archive published to other processes in named shared memory.
#pragma once
#include "core/system/KernelHandle.h"
#include "core/system/MappedView.h"
#include <windows.h>
#include <cstdint>
#include <string>

namespace Velmorak {

// Layout of the block:
//   offset 0  u32 little-endian  length of the archive
//   offset 4  u32                zero
//   offset 8  length bytes       the archive
//
// A block is created for the current user only, and a block found under the name is used only
// when the current user owns it and its length fits the mapped view, so another account
// cannot slip in its own archive or make a reader run past the view. The creator makes and fills
// the block while it holds the block's fill lock, and a reader opens it only under the same
// lock, so nobody reads a block that is not filled yet.
class CSharedArchiveBlock {
public:
    static const uint32_t HEADER_SIZE = 8;

    CSharedArchiveBlock() : m_length(0) {}
    ~CSharedArchiveBlock() { Close(); }
    CSharedArchiveBlock(const CSharedArchiveBlock&) = delete;
    CSharedArchiveBlock& operator=(const CSharedArchiveBlock&) = delete;

    // 0; RESULT_FILE_NOTFOUND when no block has the name; RESULT_ACCESSDENIED when another
    // account owns it; RESULT_FORMAT_INVALID when its length runs past the view.
    [[nodiscard]] int Open(const wchar_t* name);
    // A new block holding the archive. RESULT_ITEM_EXISTS when one exists already (it is left
    // alone and nothing is held); RESULT_ERROR when it cannot be made.
    [[nodiscard]] int Create(const wchar_t* name, const void* archive, uint32_t length);
    void Close();
    // The name of the fill lock (a mutex) of the block's name.
    static std::wstring FillLockName(const wchar_t* name);

    bool IsOpen() const { return bool(m_view); }
    const unsigned char* Archive() const { return m_view ? m_view.Bytes() + HEADER_SIZE : nullptr; }
    uint32_t Length() const { return m_length; }

private:
    CKernelHandle m_mapping;
    CMappedView m_view;
    uint32_t m_length;
};

} // namespace Velmorak

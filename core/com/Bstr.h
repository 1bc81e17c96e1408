// Owners of one BSTR: a plain one, and one for passwords that wipes the text before freeing it.
#pragma once
#include "core/base/Wipe.h"
#include <windows.h>
#include <oleauto.h>

namespace Velmorak::Com {

// Overwrites every character of text (its length stays), with stores the optimiser keeps.
inline void WipeBstr(BSTR text)
{
    if (text)
        WipeMemory(text, SysStringByteLen(text));
}

// Frees its string with SysFreeString when destroyed or given another; the secret variant
// (Secret = true) first overwrites every character, since the string allocator keeps freed
// blocks in a cache where a password would otherwise stay readable.
template <bool Secret>
class TBstr {
public:
    TBstr() = default;
    // Takes over a string the caller allocated (or a callee handed out).
    explicit TBstr(BSTR text) : m_text(text) {}
    ~TBstr() { Reset(); }
    TBstr(const TBstr&) = delete;
    TBstr& operator=(const TBstr&) = delete;
    TBstr(TBstr&& other) noexcept : m_text(other.Detach()) {}
    TBstr& operator=(TBstr&& other) noexcept
    {
        if (this != &other)
            Reset(other.Detach());
        return *this;
    }

    // A copy of text (null: the empty string); Get() is null when memory ran out.
    static TBstr Copy(const wchar_t* text) { return TBstr(SysAllocString(text ? text : L"")); }

    // Takes over text and frees (for secrets: wipes, then frees) the one held.
    void Reset(BSTR text = nullptr)
    {
        BSTR old = m_text;
        m_text = text;
        if (!old)
            return;
        if (Secret)
            WipeBstr(old);
        SysFreeString(old);
    }
    // Lets go of the string without freeing it.
    BSTR Detach()
    {
        BSTR text = m_text;
        m_text = nullptr;
        return text;
    }
    // For out-parameters: frees what is held and gives the slot.
    BSTR* Receive()
    {
        Reset();
        return &m_text;
    }

    BSTR Get() const { return m_text; }
    // The text, never null (the empty string for none), for copying into a TStrW.
    const wchar_t* Text() const { return m_text ? m_text : L""; }
    explicit operator bool() const { return m_text != nullptr; }

private:
    BSTR m_text = nullptr;
};

using CBstr = TBstr<false>;
using CSecretBstr = TBstr<true>;

} // namespace Velmorak::Com

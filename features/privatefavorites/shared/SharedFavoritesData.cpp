// SharedFavoritesData: the state that every panel of the private favorites shares.
#include "features/privatefavorites/shared/SharedFavoritesData.h"
#include "core/base/Wipe.h"
#include "core/system/OwnerOnlySecurity.h"
#include "product/framework/Product.h"
#include <cstring>
#include <cwchar>

namespace Velmorak {
namespace PrivateFavorites {

SharedFavoritesData::CBlockLock::CBlockLock(const SharedFavoritesData& data)
    : m_mutex(data.IsAttached() ? data.m_mutex.Get() : nullptr)
{
    if (!m_mutex)
        return;
    const DWORD waited = WaitForSingleObject(m_mutex, SHARED_LOCK_WAIT);
    m_held = waited != WAIT_TIMEOUT;
    m_owned = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

SharedFavoritesData::CBlockLock::~CBlockLock()
{
    if (m_owned)
        ReleaseMutex(m_mutex);
}

SharedFavoritesData::SharedFavoritesData() = default;

SharedFavoritesData::~SharedFavoritesData() { Detach(); }

TStrW SharedFavoritesData::MappingName(const wchar_t* productId)
{
    return TStrW(L"Velmorak.PrivateFavorites.SharedData-") + (productId ? productId : L"") + L".FileMapping";
}

TStrW SharedFavoritesData::MutexName(const wchar_t* productId)
{
    return TStrW(L"Velmorak.PrivateFavorites.SharedData-") + (productId ? productId : L"") + L".Mutex";
}

void SharedFavoritesData::Attach(const CUI* ui)
{
    Detach();
    m_ui.CopyFrom(ui);
    m_product = ui ? ui->GetProductObject() : nullptr;
    if (!m_product)
        return;
    const TStrW id = m_product->GetID();
    m_mappingName = MappingName(id);
    m_mutexName = MutexName(id);
    // The block carries the store password: nobody but this user may open it.
    COwnerOnlySecurity security;
    m_mapping.Reset(OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, m_mappingName));
    if (!m_mapping && security.Attributes())
        m_mapping.Reset(CreateFileMappingW(INVALID_HANDLE_VALUE, security.Attributes(), PAGE_READWRITE, 0,
                                           SHARED_BLOCK_SIZE, m_mappingName));
    if (m_mapping)
        m_view.Map(m_mapping.Get(), FILE_MAP_ALL_ACCESS, SHARED_BLOCK_SIZE); // no view: not attached, below
    if (security.Attributes())
        m_mutex.Reset(CreateMutexW(security.Attributes(), FALSE, m_mutexName));
    if (!IsAttached())
        Detach();
}

void SharedFavoritesData::Detach()
{
    m_view.Unmap();
    m_mapping.Reset();
    m_mutex.Reset();
}

int32_t SharedFavoritesData::ReadLong(DWORD offset)
{
    CBlockLock lock(*this);
    if (!lock.Held())
        return 0;
    int32_t value = 0;
    memcpy(&value, Bytes() + offset, sizeof(value));
    return value;
}

void SharedFavoritesData::WriteLong(DWORD offset, int32_t value)
{
    CBlockLock lock(*this);
    if (lock.Held())
        memcpy(Bytes() + offset, &value, sizeof(value));
}

int SharedFavoritesData::IsUnlocked() { return ReadLong(SHARED_OFFSET_UNLOCKED) == 1 ? 1 : 0; }

void SharedFavoritesData::SetUnlocked() { WriteLong(SHARED_OFFSET_UNLOCKED, 1); }

void SharedFavoritesData::SetLocked()
{
    CBlockLock lock(*this);
    if (!lock.Held())
        return;
    const int32_t locked = 0;
    memcpy(Bytes() + SHARED_OFFSET_UNLOCKED, &locked, sizeof(locked));
    WipePasswordField();
}

void SharedFavoritesData::WipePasswordField() { WipeMemory(Bytes() + SHARED_OFFSET_PASSWORD, SHARED_PASSWORD_BYTES); }

void SharedFavoritesData::GetPassword(TStrW& out)
{
    CBlockLock lock(*this);
    if (!lock.Held())
        return;
    // The field ends with a zero of its own, whatever another copy of this code left there.
    const wchar_t* field = reinterpret_cast<const wchar_t*>(Bytes() + SHARED_OFFSET_PASSWORD);
    const size_t length = wcsnlen(field, SHARED_PASSWORD_MAX_CHARS);
    wchar_t* buffer = out.GetBuffer(int(length) + 1);
    if (!buffer)
        return;
    memcpy(buffer, field, length * sizeof(wchar_t));
    buffer[length] = 0;
    (void)out.GetLength(); // recounts the text into a block of its length
}

void SharedFavoritesData::SetPassword(const wchar_t* text)
{
    CBlockLock lock(*this);
    if (!lock.Held())
        return;
    WipePasswordField();
    unsigned char* field = Bytes() + SHARED_OFFSET_PASSWORD;
    const size_t length = text ? wcslen(text) : 0;
    // A longer text would be cut: a wrong password is worse than being asked.
    if (length && length <= SHARED_PASSWORD_MAX_CHARS)
        memcpy(field, text, length * sizeof(wchar_t));
}

void SharedFavoritesData::AddVisiblePanel()
{
    CBlockLock lock(*this);
    if (!lock.Held())
        return;
    int32_t count = 0;
    memcpy(&count, Bytes() + SHARED_OFFSET_PANELS, sizeof(count));
    ++count;
    memcpy(Bytes() + SHARED_OFFSET_PANELS, &count, sizeof(count));
}

void SharedFavoritesData::RemoveVisiblePanel()
{
    CBlockLock lock(*this);
    if (!lock.Held())
        return;
    int32_t count = 0;
    memcpy(&count, Bytes() + SHARED_OFFSET_PANELS, sizeof(count));
    --count;
    memcpy(Bytes() + SHARED_OFFSET_PANELS, &count, sizeof(count));
}

int SharedFavoritesData::GetVisiblePanelCount() { return ReadLong(SHARED_OFFSET_PANELS); }

void SharedFavoritesData::HidePanel(bool lockWhenNone)
{
    CBlockLock lock(*this); // the same thread takes it again in each step below
    RemoveVisiblePanel();
    if (lockWhenNone && GetVisiblePanelCount() <= 0)
        SetLocked();
}

} // namespace PrivateFavorites
} // namespace Velmorak

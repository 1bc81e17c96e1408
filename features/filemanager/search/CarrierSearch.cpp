// The carrier search's walk: qualification through the carrier probe of the items, the status
// interval, the stop flag; the size of what is to be hidden; the exclusions.
#include "features/filemanager/search/CarrierSearch.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/threads/MessagePump.h"

namespace Velmorak {
namespace FileManager {

namespace {

// Sums the sizes of the files below a folder.
class CTreeSize : public CFileSearch {
public:
    uint64_t m_bytes = 0;

protected:
    void OnFile(const WIN32_FIND_DATAW& found, const wchar_t*) override
    {
        m_bytes += (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
    void PumpMessages() override {}
};

} // namespace

void CCarrierSearch::Prepare(uint64_t dataSize, bool pictures, bool sounds)
{
    m_probe.ResetData();
    m_probe.dataSize = dataSize;
    m_pictures = pictures;
    m_sounds = sounds;
}

int CCarrierSearch::Run(const TArray<TStrW>& roots, int recursive, const TArray<TStrW>& exclusions)
{
    m_examined = 0;
    m_lastStatus = GetTicks();
    m_running = true;
    SetRunning(1);
    ClearExclusions();
    for (const TStrW& pattern : exclusions)
        AddExclusion(pattern);
    for (const TStrW& root : roots) {
        if (!m_running)
            break;
        m_found = 0;
        (void)Search(root, L"*.*", recursive);   // the walk reports its files to OnFile
    }
    const bool complete = m_running;
    m_running = false;
    return complete ? 1 : 0;
}

void CCarrierSearch::Stop()
{
    m_running = false;
    SetRunning(0);
}

uint32_t CCarrierSearch::GetTicks()
{
    return GetTickCount();
}

void CCarrierSearch::PumpStatusMessages()
{
    Velmorak::PumpMessages(0);   // it queues a quit again for the loop it belongs to
    MSG quit;
    if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE))
        Stop();
}

bool CCarrierSearch::Qualifies(const wchar_t* path, DWORD attributes)
{
    CFileManItem item;
    item.SetPath(MakeSlashPath(path));
    if (item.kind != ITEM_PICTURE_CARRIER && item.kind != ITEM_SOUND_CARRIER)
        return false;
    // the search never offers ".jpg" files; ".jpeg" ones go on to the probe
    if (GetFileExtension(item.path).ToLower() == L"jpg")
        return false;
    if (!(item.kind == ITEM_PICTURE_CARRIER ? m_pictures : m_sounds))
        return false;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return false;
    m_probe.carrierSource = item.path;
    // the rule the hiding itself checks, so a listed carrier is never refused later
    return m_probe.IsUsableCarrier() && m_probe.FitsInCarrier();
}

void CCarrierSearch::OnFile(const WIN32_FIND_DATAW& found, const wchar_t* path)
{
    ++m_examined;
    if (Qualifies(path, found.dwFileAttributes)) {
        ++m_found;
        OnCarrierFound(path);
    }
    const uint32_t now = GetTicks();
    // unsigned difference: a wrap of the tick count does no harm
    if (now - m_lastStatus < kStatusInterval)
        return;
    const TStrW folder = GetFileObjectPathComponent(MakeSlashPath(path));
    OnStatus(m_examined, MakeBackslashPath(folder));
    m_lastStatus = now;
    PumpStatusMessages();
}

uint64_t GetSizeToHide(const TArray<TStrW>& items)
{
    uint64_t total = 0;
    for (const TStrW& item : items) {
        if (IsFolderPath(item) || IsDirectory(MakeSlashDirectoryPath(item))) {
            CTreeSize tree;
            (void)tree.Search(item, L"*.*", 1);   // an unreadable part counts with what could be read
            total += tree.m_bytes;
        } else {
            total += GetFileSizeByPath(item);   // 0 when it cannot be read
        }
    }
    return total;
}

TArray<TStrW> MakeSearchExclusions(const wchar_t* configured)
{
    TArray<TStrW> patterns;
    TStrW text(configured ? configured : L"");
    text = text.Replace(L'\\', L'/');
    int start = 0;
    while (start <= text.GetLength() && !text.IsEmpty()) {
        int end = text.Find(L";", start);
        if (end < 0)
            end = text.GetLength();
        const TStrW pattern = text.Mid(start, end - start).Trim();
        if (!pattern.IsEmpty())
            patterns.Add(pattern);
        start = end + 1;
    }
    patterns.Add(TStrW(L"Recycler"));
    patterns.Add(TStrW(L"QALT_*"));
    return patterns;
}

} // namespace FileManager
} // namespace Velmorak

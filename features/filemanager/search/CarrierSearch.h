// CCarrierSearch: the walk that finds picture and sound files able to take the data to hide,
// with the status it reports while walking and the stop flag that ends it between files.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/views/FileSearch.h"
#include <cstdint>

namespace Velmorak {
namespace FileManager {

class CCarrierSearch : public CFileSearch {
public:
    // The status is reported, and messages pumped, at most this often.
    static const uint32_t kStatusInterval = 251;

    // dataSize: the bytes to hide; the kinds of carriers to list.
    void Prepare(uint64_t dataSize, bool pictures, bool sounds);
    // Walks the roots ('/' form) in order, skipping what the exclusions name. Stops early when
    // Stop was called; 1 when it ran to its end, 0 when it was stopped.
    [[nodiscard]] int Run(const TArray<TStrW>& roots, int recursive, const TArray<TStrW>& exclusions);
    // Ends the walk before the next file; callable from what the walk calls and from the
    // messages it pumps.
    void Stop();
    bool IsRunning() const { return m_running; }
    [[nodiscard]] int GetExaminedCount() const { return m_examined; }
    // Files of the current root that qualified.
    [[nodiscard]] int GetFoundCount() const { return m_found; }
    uint64_t GetDataSize() const { return m_probe.dataSize; }

    // Whether the file (its path in '\' or '/' form, its attributes) can be listed: a picture or
    // sound of a kind asked for, not ".jpg", not read-only, a usable carrier that the data fits.
    bool Qualifies(const wchar_t* path, DWORD attributes);

protected:
    // A file that qualified ('\' form).
    virtual void OnCarrierFound(const wchar_t* path) { (void)path; }
    // The status line: the examined count and the folder of the current file ('\' form). After
    // it the thread's messages are pumped.
    virtual void OnStatus(int examined, const wchar_t* folder)
    {
        (void)examined;   // the default shows no status
        (void)folder;   // see above
    }
    // The clock of the status interval; tests step it.
    virtual uint32_t GetTicks();
    // Between status updates only (the base pumps after every file).
    void PumpMessages() override {}
    // The thread's messages, when the status was updated; a quit stops the walk and stays
    // queued for the loop it belongs to.
    virtual void PumpStatusMessages();

    void OnFile(const WIN32_FIND_DATAW& found, const wchar_t* path) override;

private:
    CFileManCarrierItem m_probe;
    bool m_pictures = true;
    bool m_sounds = true;
    bool m_running = false;
    int m_examined = 0;
    int m_found = 0;
    uint32_t m_lastStatus = 0;
};

// The bytes of what is to be hidden: each file its size, each folder ('/' at the end, or an
// existing folder) the files below it; a size that cannot be read counts 0. Counted in 64 bits,
// so several GiB never wrap into a size that fits.
uint64_t GetSizeToHide(const TArray<TStrW>& items);

// The search's exclusions: the patterns of the "CarrierSearchExclude" text (';'-separated, '\'
// read as '/'), then "Recycler" and "QALT_*".
TArray<TStrW> MakeSearchExclusions(const wchar_t* configured);

} // namespace FileManager
} // namespace Velmorak

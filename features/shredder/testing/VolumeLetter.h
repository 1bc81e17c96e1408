// Test support: a drive letter for the volume folder that shredding/tests/drive-volume.sh
// mounted, given by Wine's mount manager for the life of the object.
#pragma once
#include "standins/kryvol/WineDrive.h"
#include <windows.h>
#include <string>

namespace Velmorak {

class CVolumeLetter {
public:
    // Takes the first free letter from P on.
    explicit CVolumeLetter(const char* unixFolder) : m_folder(unixFolder ? unixFolder : "")
    {
        wchar_t letter = L'P';
        while (letter < L'Y' && Kryvol::IsLetterInUse(letter))
            ++letter;
        if (!m_folder.empty() && Kryvol::DefineUnixDrive(letter, m_folder) == 0)
            m_letter = letter;
    }
    ~CVolumeLetter()
    {
        if (m_letter)
            (void)Kryvol::RemoveUnixDrive(m_letter); // the next test may want it
    }
    CVolumeLetter(const CVolumeLetter&) = delete;
    CVolumeLetter& operator=(const CVolumeLetter&) = delete;

    wchar_t Letter() const { return m_letter; }
    // "P:\"; empty when no letter could be had.
    std::wstring Root() const { return m_letter ? std::wstring{m_letter, L':', L'\\'} : std::wstring(); }
    // The guard: tests fill or write whatever their letter names, and C: and Z: are the host's
    // own. True only when a file put into the mounted folder shows at the letter's root.
    bool NamesTheVolume() const
    {
        if (!m_letter)
            return false;
        std::wstring marker(L"Z:");
        for (char c : m_folder)
            marker += wchar_t(c == '/' ? '\\' : c);
        marker += L"\\guard.tmp";
        HANDLE guard = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (guard == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(guard);
        const bool ours = GetFileAttributesW((Root() + L"guard.tmp").c_str()) != INVALID_FILE_ATTRIBUTES;
        return DeleteFileW(marker.c_str()) && ours;
    }

private:
    std::string m_folder;
    wchar_t m_letter = 0;
};

} // namespace Velmorak

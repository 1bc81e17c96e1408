// Selection kinds and the visibility of commands by kind.
#include "shellext/handler/SelectionKind.h"
#include <windows.h>
#include <shlobj.h>
#include <cstring>
#include <cwctype>

namespace Velmorak {

int ClassifySelection(const CShellSelection& selection)
{
    const int files = selection.m_files.GetCount();
    const int folders = selection.m_folders.GetCount();
    const int roots = selection.m_driveRoots.GetCount();
    const int count = files + folders + roots;
    if (count == 0)
        return SELECTION_NONE;
    if (count == 1)
        return roots ? SELECTION_ONE_DRIVE_ROOT : files ? SELECTION_ONE_FILE : SELECTION_ONE_FOLDER;
    if (files && folders)
        return roots ? SELECTION_DRIVE_ROOTS_AND_MORE : SELECTION_FILES_AND_FOLDERS;
    if (files)
        return roots ? SELECTION_DRIVE_ROOTS_AND_MORE : SELECTION_FILES;
    if (folders)
        return roots ? SELECTION_DRIVE_ROOTS_AND_MORE : SELECTION_FOLDERS;
    return SELECTION_DRIVE_ROOTS;
}

bool IsShownForSelection(const CMenuItem& item, int kind)
{
    const bool several = !item.m_singleOnly;
    switch (kind) {
    case SELECTION_ONE_FILE: return item.m_forFiles;
    case SELECTION_FILES: return item.m_forFiles && several;
    case SELECTION_ONE_FOLDER: return item.m_forFolders;
    case SELECTION_FOLDERS: return item.m_forFolders && several;
    case SELECTION_FILES_AND_FOLDERS: return (item.m_forFiles || item.m_forFolders) && several;
    case SELECTION_ONE_DRIVE_ROOT: return item.m_forDriveRoots;
    case SELECTION_DRIVE_ROOTS: return item.m_forDriveRoots && several;
    case SELECTION_DRIVE_ROOTS_AND_MORE:
        return item.m_forFiles && item.m_forFolders && item.m_forDriveRoots && several;
    default: return false;
    }
}

void AddSelectedName(CShellSelection& selection, const wchar_t* name, bool seen[256])
{
    // one attribute query per name: a selection may hold a hundred thousand of them
    const DWORD attributes = name && *name ? GetFileAttributesW(name) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DEVICE))
        return;
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool file = !directory;
    const wint_t first = towupper(name[0]);
    if (first < 256 && !seen[first]) {
        seen[first] = true;
        selection.m_drives.Add(TStrW(name).Left(2));
    }
    if (file)
        selection.m_files.Add(TStrW(name));
    else if (wcslen(name) == 3)
        selection.m_driveRoots.Add(TStrW(name));
    else
        selection.m_folders.Add(TStrW(name));
}

bool IsNameActedOnExactly(const wchar_t* name, size_t length)
{
    if (!name || length == 0 || length >= MAX_PATH)
        return false;
    for (size_t i = 0; i < length; ++i) {
        const bool endOfPiece = i + 1 == length || name[i + 1] == L'\\' || name[i + 1] == L'/';
        if (endOfPiece && (name[i] == L'.' || name[i] == L' '))
            return false;
    }
    return true;
}

bool ReadDroppedNames(const void* block, size_t size, std::vector<std::wstring>& names)
{
    names.clear();
    if (!block || size < sizeof(DROPFILES))
        return false;
    const auto* bytes = static_cast<const unsigned char*>(block);
    const auto* header = static_cast<const DROPFILES*>(block);
    if (header->pFiles < sizeof(DROPFILES) || header->pFiles >= size)
        return false;
    size_t at = header->pFiles;
    if (header->fWide) {
        const size_t end = at + (size - at) / sizeof(wchar_t) * sizeof(wchar_t);
        for (;;) {
            size_t stop = at;
            wchar_t c = 0;
            // the name runs to its zero: a block that ends before it holds no whole name
            for (; stop < end; stop += sizeof(wchar_t)) {
                memcpy(&c, bytes + stop, sizeof(wchar_t));
                if (!c)
                    break;
            }
            if (stop >= end) {
                names.clear();
                return false;
            }
            const size_t length = (stop - at) / sizeof(wchar_t);
            if (length == 0)
                return true;
            std::wstring name(length, L'\0');
            memcpy(&name[0], bytes + at, length * sizeof(wchar_t));
            if (!IsNameActedOnExactly(name.c_str(), length)) {
                names.clear();
                return false;
            }
            names.push_back(std::move(name));
            at = stop + sizeof(wchar_t);
        }
    }
    for (;;) {
        const void* zero = memchr(bytes + at, 0, size - at);
        if (!zero) {
            names.clear();
            return false;
        }
        const size_t length = size_t(static_cast<const unsigned char*>(zero) - (bytes + at));
        if (length == 0)
            return true;
        const int wide = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes + at),
                                             int(length), nullptr, 0);
        std::wstring name(size_t(wide > 0 ? wide : 0), L'\0');
        if (wide <= 0 ||
            MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(bytes + at), int(length),
                                &name[0], wide) != wide ||
            !IsNameActedOnExactly(name.c_str(), name.size())) {
            names.clear();
            return false;
        }
        names.push_back(std::move(name));
        at += length + 1;
        if (at >= size) {
            names.clear();
            return false;
        }
    }
}

} // namespace Velmorak

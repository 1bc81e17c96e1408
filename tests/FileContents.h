// Test helpers: whole files as strings and the entries of a folder, for checking what
// an operation left on disk. Paths in either '/' or '\' form.
#pragma once
#include <windows.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

inline std::wstring BackslashForm(const wchar_t* path)
{
    std::wstring text(path);
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return text;
}

// The file's bytes, or "<missing>" when it cannot be opened.
inline std::string FileBytes(const wchar_t* path)
{
    std::string bytes;
    FILE* file = _wfopen(BackslashForm(path).c_str(), L"rb");
    if (!file)
        return "<missing>";
    char block[4096];
    size_t got;
    while ((got = fread(block, 1, sizeof(block), file)) > 0)
        bytes.append(block, got);
    fclose(file);
    return bytes;
}

inline bool PutFileBytes(const wchar_t* path, const std::string& bytes)
{
    FILE* file = _wfopen(BackslashForm(path).c_str(), L"wb");
    if (!file)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && ok;
}

// The names of the files and folders directly in a folder (final separator), in the order the
// system lists them.
inline std::vector<std::wstring> FolderEntryNames(const wchar_t* folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((BackslashForm(folder) + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        if (wcscmp(data.cFileName, L".") && wcscmp(data.cFileName, L".."))
            names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// Files and folders directly in a folder (final separator), so a test can see that no
// temporary file stayed behind.
inline int FolderEntryCount(const wchar_t* folder)
{
    return int(FolderEntryNames(folder).size());
}

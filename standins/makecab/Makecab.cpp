// Stand-in for the system's cabinet maker makecab.exe, for Wine, which has cabinet.dll's
// compression interface (FCI) but no makecab.exe. It knows only the command line the builder
// library gives it: makecab.exe "<source file>" "<cabinet>", and writes a cabinet that holds the
// source file under its own name (MSZIP). Exit code 0 when the cabinet was written; otherwise 1,
// and no cabinet is left.
#include <windows.h>
#include <fci.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

FNFCIALLOC(Alloc) { return malloc(cb); }
FNFCIFREE(Free) { free(memory); }

FNFCIOPEN(Open)
{
    const int handle = _open(pszFile, oflag | _O_BINARY, pmode);
    if (handle == -1)
        *err = errno;
    return handle;
}

FNFCIREAD(Read)
{
    const int got = _read(int(hf), memory, cb);
    if (got < 0)
        *err = errno;
    return UINT(got);
}

FNFCIWRITE(Write)
{
    const int put = _write(int(hf), memory, cb);
    if (put < 0)
        *err = errno;
    return UINT(put);
}

FNFCICLOSE(Close)
{
    const int closed = _close(int(hf));
    if (closed != 0)
        *err = errno;
    return closed;
}

FNFCISEEK(Seek)
{
    const long at = _lseek(int(hf), dist, seektype);
    if (at < 0)
        *err = errno;
    return at;
}

FNFCIDELETE(Delete)
{
    const int removed = remove(pszFile);
    if (removed != 0)
        *err = errno;
    return removed;
}

FNFCIGETTEMPFILE(TempFile)
{
    char folder[MAX_PATH];
    char name[MAX_PATH];
    const DWORD n = GetTempPathA(MAX_PATH, folder);
    if (!n || n >= MAX_PATH || !GetTempFileNameA(folder, "cab", 0, name) || int(strlen(name)) >= cbTempName)
        return FALSE;
    // FCI creates the file itself
    DeleteFileA(name);
    strcpy(pszTempName, name);
    return TRUE;
}

FNFCIFILEPLACED(Placed) { return 0; }
FNFCIGETNEXTCABINET(NextCabinet) { return FALSE; }
FNFCISTATUS(Status) { return 0; }

FNFCIGETOPENINFO(OpenInfo)
{
    HANDLE file = CreateFileA(pszName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *err = ENOENT;
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    FILETIME local = {};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    FileTimeToLocalFileTime(&info.ftLastWriteTime, &local);
    FileTimeToDosDateTime(&local, pdate, ptime);
    *pattribs = USHORT(info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
    return Open(pszName, _O_RDONLY, 0, err, pv);
}

// The part after the last separator, and the part up to it (with the separator).
void Split(const char* path, char* folder, size_t folderSize, char* name, size_t nameSize)
{
    const char* slash = strrchr(path, '\\');
    const char* other = strrchr(path, '/');
    if (!slash || (other && other > slash))
        slash = other;
    const char* base = slash ? slash + 1 : path;
    snprintf(name, nameSize, "%s", base);
    snprintf(folder, folderSize, "%.*s", int(base - path), path);
}

bool MakeCabinet(const char* source, const char* cabinet)
{
    CCAB ccab = {};
    ccab.cb = 0x7FFFFFFF;
    ccab.cbFolderThresh = 0x7FFFFFFF;
    char name[MAX_PATH];
    char ignored[MAX_PATH];
    Split(cabinet, ccab.szCabPath, sizeof(ccab.szCabPath), ccab.szCab, sizeof(ccab.szCab));
    Split(source, ignored, sizeof(ignored), name, sizeof(name));
    if (!ccab.szCab[0] || !name[0])
        return false;
    ERF erf = {};
    HFCI fci = FCICreate(&erf, Placed, Alloc, Free, Open, Read, Write, Close, Seek, Delete, TempFile, &ccab, nullptr);
    if (!fci)
        return false;
    bool ok = FCIAddFile(fci, const_cast<char*>(source), name, FALSE, NextCabinet, Status, OpenInfo,
                         tcompTYPE_MSZIP) != FALSE;
    ok = ok && FCIFlushCabinet(fci, FALSE, NextCabinet, Status) != FALSE;
    FCIDestroy(fci);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || GetFileAttributesA(argv[1]) == INVALID_FILE_ATTRIBUTES) {
        fprintf(stderr, "makecab: usage: makecab.exe <source file> <cabinet>\n");
        return 1;
    }
    if (!MakeCabinet(argv[1], argv[2])) {
        DeleteFileA(argv[2]);
        fprintf(stderr, "makecab: the cabinet could not be written\n");
        return 1;
    }
    return 0;
}

// Stand-in for the image maker "mkisofs.exe" that the portable safe builder runs:
//
//     mkisofs.exe [-udf] -joliet-long -o "<image>" "<folder>"
//
// It writes an ISO 9660 image of the folder's content with Joliet names of full length (up to
// 103 characters), the file growing while it works: sixteen empty sectors, the primary volume
// descriptor, the Joliet supplementary descriptor and the terminator, the four path tables, the
// directories of both trees and then the files' data, which both trees share. Names of the
// primary tree are 8.3 upper-case names; readers that know Joliet (Windows, isoinfo -J, xorriso,
// 7-Zip) show the long ones. The image itself is left out when it lies inside the folder.
// "-udf" is accepted and recorded, but no UDF structures are written.
//
// Switches, read from the environment, for the tests:
//   MKISOFS_STANDIN_LOG      a file that gets each run's arguments (without the program), one a
//                            line in UTF-8, and an empty line after them
//   MKISOFS_STANDIN_FAIL     an exit code: the run writes the head of the image (descriptors,
//                            path tables and directories, no file data) and ends with it; 0
//                            plays a maker that stops early and still reports success
//   MKISOFS_STANDIN_HANG     nonzero: the head of the image is written, then the run waits
//                            until it is ended from outside
//   MKISOFS_STANDIN_SLOW_MS  a pause after each 64 KiB of file data
// Exit codes: 0 image written, 1 bad arguments or a file that cannot be read or written.
#include <windows.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSector = 2048;
constexpr size_t kJolietNameMax = 103;

std::wstring Variable(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return n && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

void Report(const std::wstring& line)
{
    const std::string bytes = ToUtf8(line) + "\n";
    fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void LogArguments(int argc, wchar_t** argv)
{
    const std::wstring log = Variable(L"MKISOFS_STANDIN_LOG");
    if (log.empty())
        return;
    std::string text;
    for (int i = 1; i < argc; ++i)
        text += ToUtf8(argv[i]) + "\n";
    text += "\n";
    HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t buffer[32768];
    const DWORD n = GetFullPathNameW(path.c_str(), 32768, buffer, nullptr);
    return n && n < 32768 ? std::wstring(buffer, n) : path;
}

// ---- the tree

struct Node {
    std::wstring name;   // as on disk
    std::wstring path;   // full path
    bool folder = false;
    uint64_t size = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::string isoName;          // primary tree, d-characters
    std::string jolietName;       // UCS-2 big-endian
    std::vector<Node*> order[2];  // children as each tree lists them
    uint32_t directorySize[2] = {0, 0};
    uint32_t directorySector[2] = {0, 0};
    uint16_t number[2] = {0, 0};  // place in the path table, from 1
    uint32_t dataSector = 0;
};

bool Walk(Node& folder, const std::wstring& image)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder.path + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        auto node = std::make_unique<Node>();
        node->name = name;
        node->path = folder.path + L"\\" + name;
        node->parent = &folder;
        node->folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        node->size = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        if (!node->folder && _wcsicmp(node->path.c_str(), image.c_str()) == 0)
            continue;   // the image does not hold itself
        if (!node->folder && node->size >= (uint64_t(1) << 32)) {
            Report(L"mkisofs: file too large for one extent: " + node->path);
            FindClose(find);
            return false;
        }
        if (node->folder && !Walk(*node, image)) {
            FindClose(find);
            return false;
        }
        folder.children.push_back(std::move(node));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return true;
}

char DChar(wchar_t c)
{
    if (c >= L'a' && c <= L'z')
        return char(c - L'a' + 'A');
    if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))
        return char(c);
    return '_';
}

std::string DChars(const std::wstring& text, size_t most)
{
    std::string out;
    for (wchar_t c : text) {
        if (out.size() == most)
            break;
        out += DChar(c);
    }
    return out;
}

// 8.3 names of the primary tree, unique among their siblings; files carry ";1".
void NameChildren(Node& folder)
{
    std::vector<std::string> taken;
    for (auto& child : folder.children) {
        std::wstring stem = child->name, extension;
        const size_t dot = child->name.rfind(L'.');
        if (!child->folder && dot != std::wstring::npos) {
            stem = child->name.substr(0, dot);
            extension = child->name.substr(dot + 1);
        }
        std::string base = DChars(stem, 8);
        if (base.empty())
            base = "_";
        const std::string ext = DChars(extension, 3);
        auto compose = [&](const std::string& b) { return child->folder ? b : b + "." + ext + ";1"; };
        std::string name = compose(base);
        for (unsigned n = 1; std::find(taken.begin(), taken.end(), name) != taken.end(); ++n) {
            const std::string digits = std::to_string(n);
            name = compose(base.substr(0, 8 - std::min<size_t>(7, digits.size())) + digits);
        }
        taken.push_back(name);
        child->isoName = name;
        std::wstring wide = child->name.substr(0, kJolietNameMax);
        for (wchar_t c : wide) {
            child->jolietName += char((c >> 8) & 0xFF);
            child->jolietName += char(c & 0xFF);
        }
        if (child->folder)
            NameChildren(*child);
    }
}

const std::string& NameIn(const Node& node, int tree)
{
    return tree == 0 ? node.isoName : node.jolietName;
}

void Order(Node& folder)
{
    for (int tree = 0; tree < 2; ++tree) {
        folder.order[tree].clear();
        for (auto& child : folder.children)
            folder.order[tree].push_back(child.get());
        std::sort(folder.order[tree].begin(), folder.order[tree].end(),
                  [tree](const Node* a, const Node* b) { return NameIn(*a, tree) < NameIn(*b, tree); });
    }
    for (auto& child : folder.children)
        if (child->folder)
            Order(*child);
}

uint32_t RecordLength(size_t nameLength)
{
    return uint32_t(33 + nameLength + (nameLength % 2 == 0 ? 1 : 0));
}

// A directory's bytes: records never cross a sector, the whole rounded up to sectors.
uint32_t DirectoryBytes(const Node& folder, int tree)
{
    uint32_t used = 2 * 34, total = 0;
    for (const Node* child : folder.order[tree]) {
        const uint32_t length = RecordLength(NameIn(*child, tree).size());
        if (used + length > kSector) {
            total += kSector;
            used = 0;
        }
        used += length;
    }
    return total + kSector;
}

// Folders of one tree, breadth first, children in the tree's order: the path table's order.
std::vector<Node*> Folders(Node& root, int tree)
{
    std::vector<Node*> folders{&root};
    for (size_t i = 0; i < folders.size(); ++i)
        for (Node* child : folders[i]->order[tree])
            if (child->folder)
                folders.push_back(child);
    for (size_t i = 0; i < folders.size(); ++i)
        folders[i]->number[tree] = uint16_t(i + 1);
    return folders;
}

// ---- encodings

void Both16(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    at[2] = uint8_t(value >> 8);
    at[3] = uint8_t(value);
}

void Both32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = uint8_t(value >> (8 * i));
        at[7 - i] = uint8_t(value >> (8 * i));
    }
}

void Little32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

void Big32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[3 - i] = uint8_t(value >> (8 * i));
}

SYSTEMTIME g_now;

void RecordDate(uint8_t* at)
{
    at[0] = uint8_t(g_now.wYear - 1900);
    at[1] = uint8_t(g_now.wMonth);
    at[2] = uint8_t(g_now.wDay);
    at[3] = uint8_t(g_now.wHour);
    at[4] = uint8_t(g_now.wMinute);
    at[5] = uint8_t(g_now.wSecond);
    at[6] = 0;   // UTC
}

void VolumeDate(uint8_t* at, bool set)
{
    char text[20];
    if (set)
        snprintf(text, sizeof(text), "%04u%02u%02u%02u%02u%02u00", g_now.wYear, g_now.wMonth, g_now.wDay, g_now.wHour,
                 g_now.wMinute, g_now.wSecond);
    else
        memcpy(text, "0000000000000000", 17);
    memcpy(at, text, 16);
    at[16] = 0;
}

// A text field: a-characters padded with blanks, or UCS-2 big-endian padded with U+0020.
void TextField(uint8_t* at, size_t length, const char* text, bool joliet)
{
    for (size_t i = 0; i < length; ++i)
        at[i] = (joliet && i % 2 == 0) ? 0 : ' ';
    const size_t n = strlen(text);
    for (size_t i = 0; i < n; ++i) {
        if (joliet) {
            if (2 * i + 1 >= length)
                break;
            at[2 * i] = 0;
            at[2 * i + 1] = uint8_t(text[i]);
        } else if (i < length) {
            at[i] = uint8_t(text[i]);
        }
    }
}

uint32_t Sectors(uint64_t bytes)
{
    return uint32_t((bytes + kSector - 1) / kSector);
}

uint32_t AppendRecord(std::vector<uint8_t>& out, uint32_t sector, uint32_t size, bool folder, const std::string& name)
{
    const uint32_t length = RecordLength(name.size());
    uint8_t record[300] = {};
    record[0] = uint8_t(length);
    Both32(record + 2, sector);
    Both32(record + 10, size);
    RecordDate(record + 18);
    record[25] = folder ? 2 : 0;
    Both16(record + 28, 1);
    record[32] = uint8_t(name.size());
    memcpy(record + 33, name.data(), name.size());
    // a record that does not fit the rest of the sector starts the next one
    const size_t inSector = out.size() % kSector;
    if (inSector + length > kSector)
        out.resize(out.size() + (kSector - inSector), 0);
    out.insert(out.end(), record, record + length);
    return length;
}

std::vector<uint8_t> DirectoryImage(const Node& folder, int tree)
{
    std::vector<uint8_t> out;
    const Node& parent = folder.parent ? *folder.parent : folder;
    AppendRecord(out, folder.directorySector[tree], folder.directorySize[tree], true, std::string(1, '\0'));
    AppendRecord(out, parent.directorySector[tree], parent.directorySize[tree], true, std::string(1, '\1'));
    for (const Node* child : folder.order[tree]) {
        if (child->folder)
            AppendRecord(out, child->directorySector[tree], child->directorySize[tree], true, NameIn(*child, tree));
        else
            AppendRecord(out, child->dataSector, uint32_t(child->size), false, NameIn(*child, tree));
    }
    out.resize(folder.directorySize[tree], 0);
    return out;
}

std::vector<uint8_t> PathTable(const std::vector<Node*>& folders, int tree, bool bigEndian)
{
    std::vector<uint8_t> out;
    for (const Node* folder : folders) {
        const std::string name = folder->parent ? NameIn(*folder, tree) : std::string(1, '\0');
        uint8_t head[8] = {};
        head[0] = uint8_t(name.size());
        const uint16_t parent = folder->parent ? folder->parent->number[tree] : 1;
        if (bigEndian) {
            Big32(head + 2, folder->directorySector[tree]);
            head[6] = uint8_t(parent >> 8);
            head[7] = uint8_t(parent);
        } else {
            Little32(head + 2, folder->directorySector[tree]);
            head[6] = uint8_t(parent);
            head[7] = uint8_t(parent >> 8);
        }
        out.insert(out.end(), head, head + 8);
        out.insert(out.end(), name.begin(), name.end());
        if (name.size() % 2)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> VolumeDescriptor(int tree, uint32_t volumeSectors, uint32_t pathTableSize, uint32_t lTable,
                                      uint32_t mTable, const Node& root)
{
    std::vector<uint8_t> d(kSector, 0);
    d[0] = tree == 0 ? 1 : 2;
    memcpy(&d[1], "CD001", 5);
    d[6] = 1;
    const bool joliet = tree == 1;
    TextField(&d[8], 32, "Win32", joliet);
    TextField(&d[40], 32, "CDROM", joliet);
    Both32(&d[80], volumeSectors);
    if (joliet)
        memcpy(&d[88], "%/E", 3);   // UCS-2 level 3
    Both16(&d[120], 1);
    Both16(&d[124], 1);
    Both16(&d[128], uint16_t(kSector));
    Both32(&d[132], pathTableSize);
    Little32(&d[140], lTable);
    Big32(&d[148], mTable);
    std::vector<uint8_t> rootRecord;
    AppendRecord(rootRecord, root.directorySector[tree], root.directorySize[tree], true, std::string(1, '\0'));
    memcpy(&d[156], rootRecord.data(), 34);
    TextField(&d[190], 128, "", joliet);
    TextField(&d[318], 128, "", joliet);
    TextField(&d[446], 128, "", joliet);
    TextField(&d[574], 128, "MKISOFS STAND-IN", joliet);
    TextField(&d[702], 37, "", joliet);
    TextField(&d[739], 37, "", joliet);
    TextField(&d[776], 37, "", joliet);
    VolumeDate(&d[813], true);
    VolumeDate(&d[830], true);
    VolumeDate(&d[847], false);
    VolumeDate(&d[864], true);
    d[881] = 1;
    return d;
}

// ---- writing

class CImageFile {
public:
    explicit CImageFile(const std::wstring& path)
    {
        m_file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~CImageFile()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    bool Write(const void* data, size_t size)
    {
        DWORD written = 0;
        return WriteFile(m_file, data, DWORD(size), &written, nullptr) && written == size;
    }
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    bool Pad()
    {
        LARGE_INTEGER at = {}, zero = {};
        if (!SetFilePointerEx(m_file, zero, &at, FILE_CURRENT))
            return false;
        const uint32_t rest = uint32_t(at.QuadPart % kSector);
        if (!rest)
            return true;
        std::vector<uint8_t> zeros(kSector - rest, 0);
        return Write(zeros);
    }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
};

// buffer: one piece of 1 MiB for the whole run (made afresh per file, its pages cost more than the
// small files' data)
bool CopyData(CImageFile& image, const Node& file, std::vector<uint8_t>& buffer, DWORD pause)
{
    HANDLE source = CreateFileW(file.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (source == INVALID_HANDLE_VALUE) {
        Report(L"mkisofs: cannot read " + file.path);
        return false;
    }
    uint64_t left = file.size;
    bool ok = true;
    while (ok && left) {
        DWORD read = 0;
        const DWORD want = DWORD(std::min<uint64_t>(left, buffer.size()));
        ok = ReadFile(source, buffer.data(), want, &read, nullptr) && read == want && image.Write(buffer.data(), read);
        left -= read;
        if (pause)
            Sleep(pause);
    }
    CloseHandle(source);
    if (!ok)
        Report(L"mkisofs: short read or write at " + file.path);
    return ok && image.Pad();
}

void CollectFiles(Node& folder, std::vector<Node*>& files)
{
    for (Node* child : folder.order[0]) {
        if (child->folder)
            CollectFiles(*child, files);
        else
            files.push_back(child);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    LogArguments(argc, argv);
    std::wstring image, folder;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"-o" && i + 1 < argc)
            image = argv[++i];
        else if (argument == L"-udf" || argument == L"-joliet-long" || argument == L"-J")
            continue;
        else if (!argument.empty() && argument[0] == L'-') {
            Report(L"mkisofs: unknown option " + argument);
            return 1;
        } else if (folder.empty())
            folder = argument;
        else {
            Report(L"mkisofs: more than one folder given");
            return 1;
        }
    }
    if (image.empty() || folder.empty()) {
        Report(L"usage: mkisofs [-udf] -joliet-long -o <image> <folder>");
        return 1;
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        Report(L"mkisofs: no such folder: " + folder);
        return 1;
    }
    GetSystemTime(&g_now);

    Node root;
    root.folder = true;
    root.path = FullPath(folder);
    while (root.path.size() > 3 && (root.path.back() == L'\\' || root.path.back() == L'/'))
        root.path.pop_back();
    if (!Walk(root, FullPath(image)))
        return 1;
    NameChildren(root);
    Order(root);
    std::vector<Node*> folders[2] = {Folders(root, 0), Folders(root, 1)};

    // the layout: descriptors at 16 to 18, the path tables, the directories, the data
    uint32_t tableSize[2], sector = 19, lTable[2], mTable[2];
    for (int tree = 0; tree < 2; ++tree) {
        tableSize[tree] = uint32_t(PathTable(folders[tree], tree, false).size());
        lTable[tree] = sector;
        sector += Sectors(tableSize[tree]);
        mTable[tree] = sector;
        sector += Sectors(tableSize[tree]);
    }
    for (int tree = 0; tree < 2; ++tree)
        for (Node* f : folders[tree]) {
            f->directorySize[tree] = DirectoryBytes(*f, tree);
            f->directorySector[tree] = sector;
            sector += f->directorySize[tree] / kSector;
        }
    std::vector<Node*> files;
    CollectFiles(root, files);
    for (Node* file : files) {
        file->dataSector = sector;
        sector += Sectors(file->size);
    }
    const uint32_t volumeSectors = sector;

    CImageFile out(image);
    if (!out.IsOpen()) {
        Report(L"mkisofs: cannot write " + image);
        return 1;
    }
    std::vector<uint8_t> head(16 * kSector, 0);
    for (int tree = 0; tree < 2; ++tree) {
        const auto descriptor = VolumeDescriptor(tree, volumeSectors, tableSize[tree], lTable[tree], mTable[tree], root);
        head.insert(head.end(), descriptor.begin(), descriptor.end());
    }
    std::vector<uint8_t> terminator(kSector, 0);
    terminator[0] = 255;
    memcpy(&terminator[1], "CD001", 5);
    terminator[6] = 1;
    head.insert(head.end(), terminator.begin(), terminator.end());
    bool ok = out.Write(head);
    for (int tree = 0; tree < 2 && ok; ++tree) {
        ok = out.Write(PathTable(folders[tree], tree, false)) && out.Pad() &&
             out.Write(PathTable(folders[tree], tree, true)) && out.Pad();
    }
    for (int tree = 0; tree < 2 && ok; ++tree)
        for (Node* f : folders[tree])
            ok = ok && out.Write(DirectoryImage(*f, tree));
    if (!ok) {
        Report(L"mkisofs: cannot write " + image);
        return 1;
    }

    const std::wstring fail = Variable(L"MKISOFS_STANDIN_FAIL");
    if (!fail.empty())
        return int(wcstol(fail.c_str(), nullptr, 0));
    if (!Variable(L"MKISOFS_STANDIN_HANG").empty() && Variable(L"MKISOFS_STANDIN_HANG") != L"0")
        for (;;)
            Sleep(INFINITE);
    const DWORD pause = DWORD(wcstoul(Variable(L"MKISOFS_STANDIN_SLOW_MS").c_str(), nullptr, 0));
    std::vector<uint8_t> buffer(1024 * 1024);   // large pieces: each call costs Wine a round through ntdll
    for (Node* file : files)
        if (!CopyData(out, *file, buffer, pause))
            return 1;
    return 0;
}

// The string table: loading the tables of the current language and looking texts up.
#include "core/resources/StringTable.h"
#include "core/files/File.h"
#include "core/files/FileQuery.h"
#include "core/system/GlobalBlock.h"
#include "core/files/KnownFolders.h"
#include "core/resources/Language.h"
#include "core/system/ProcessObjects.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/resources/ZipResources.h"
#include "core/text/DebugTrace.h"
#include <cstring>

namespace Velmorak {

namespace {

const wchar_t TABLE_TYPE[] = L"TEXTSTRINGTABLE";

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_STRING_TABLE)
TProcessObject<CStringTable, PROCESS_OBJECT_STRING_TABLE> s_stringTable;

HMODULE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// A whole file's bytes, followed by two zero bytes; false when it cannot be read.
bool ReadWholeFile(const wchar_t* path, CWipedBuffer<char>& bytes, DWORD& size)
{
    size = 0;
    if (!IsFile(path))
        return false;
    uint64_t length = GetFileSizeByPath(path);
    CFile file;
    if (length > 0x7FFFFFF0 || !file.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING) ||
        !bytes.Reset(size_t(length) + 2))
        return false;
    DWORD read = 0;
    if (length && (!file.Read(bytes.Get(), DWORD(length), &read, nullptr) || read != length))
        return false;
    size = read;
    return true;
}

// The C runtime's text mode: CR LF reads as LF, a 0x1A byte ends the text.
TStrA TextMode(const char* bytes, DWORD size)
{
    CWipedBuffer<char> text(size_t(size) + 1);
    if (!text.Get())
        return TStrA();
    size_t out = 0;
    for (DWORD i = 0; i < size && bytes[i] != 0x1A; ++i) {
        if (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n')
            continue;
        text.Get()[out++] = bytes[i];
    }
    text.Get()[out] = 0;
    return TStrA(text.Get());
}

// UTF-16LE code units up to the end or the first zero.
TStrW WideFromBytes(const char* bytes, size_t size)
{
    size_t units = size / 2;
    CWipedBuffer<wchar_t> text(units + 1);
    if (!text.Get())
        return TStrW();
    memcpy(text.Get(), bytes, units * sizeof(wchar_t));
    text.Get()[units] = 0;
    return TStrW(text.Get());
}

TStrW Slice(const wchar_t* text, size_t length)
{
    TStrW s;
    if (wchar_t* buffer = s.GetBuffer(int(length))) {
        memcpy(buffer, text, length * sizeof(wchar_t));
        buffer[length] = 0;
    }
    return s;
}

// Format B (archive entries and module resources): lines end with CR LF, empty lines are
// skipped, a last ID without its text gets the empty text.
void SplitTableText(const wchar_t* text, TArray<TStrW>& lines)
{
    int before = lines.GetCount();
    for (const wchar_t* p = text; p && *p;) {
        const wchar_t* end = wcsstr(p, L"\r\n");
        size_t length = end ? size_t(end - p) : wcslen(p);
        if (length)
            lines.Add(Slice(p, length));
        p += length + (end ? 2 : 0);
    }
    if ((lines.GetCount() - before) % 2)
        lines.Add(TStrW(L""));
}

// Format A (override files): split at every LF, every CR removed, empty lines kept; a last ID
// without its text is dropped.
void SplitOverrideText(const wchar_t* text, TArray<TStrW>& lines)
{
    int before = lines.GetCount();
    const wchar_t* p = text ? text : L"";
    for (;;) {
        const wchar_t* end = wcschr(p, L'\n');
        size_t length = end ? size_t(end - p) : wcslen(p);
        TStrW line = Slice(p, length);
        lines.Add(line.Find(L"\r") >= 0 ? line.Replace(L"\r", L"") : line);
        if (!end)
            break;
        p = end + 1;
    }
    if ((lines.GetCount() - before) % 2)
        lines.RemoveAt(lines.GetCount() - 1);
}

// A block holds no terminator of its own: the text ends at its end or its first zero.
TStrW DecodeTableBlock(const unsigned char* data, size_t size, const wchar_t* language)
{
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return WideFromBytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    CWipedBuffer<char> narrow(size + 1);
    if (!narrow.Get())
        return TStrW();
    memcpy(narrow.Get(), data, size);
    narrow.Get()[size] = 0;
    return ConvertTextForLanguage(narrow.Get(), language);
}

BOOL CALLBACK CollectResourceName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names)
{
    if (!IS_INTRESOURCE(name))
        reinterpret_cast<TArray<TStrW>*>(names)->Add(TStrW(name));
    return TRUE;
}

} // namespace

CStringTable& GetStringTable()
{
    return s_stringTable.Get();
}

// The process's archives are asked for at load time: they are built after this table.
CStringTable::CStringTable() : m_loaded(false), m_initialised(false), m_module(nullptr), m_archives(nullptr) {}

CStringTable::CStringTable(CZipResources& archives, const wchar_t* folder)
    : m_loaded(false), m_initialised(false), m_module(nullptr), m_archives(&archives), m_folder(folder)
{
}

CZipResources& CStringTable::Archives()
{
    return m_archives ? *m_archives : GetZipResources();
}

const TStrW& CStringTable::Folder()
{
    if (!m_archives && m_folder.IsEmpty())
        m_folder = GetModuleDir();
    return m_folder;
}

TStrW CStringTable::Lookup(const wchar_t* id)
{
    TStrW current = GetCurrentLanguage();
    if (!m_initialised) {
        m_module = ThisModule();
        m_language = current;
        m_initialised = true;
        m_loaded = false;
    } else if (m_language.Compare(current.GetBuffer()) != 0) {
        m_language = current;
        m_loaded = false;
    }
    TStrW text;
    if (GetString(id, text) == RESULT_SUCCESS)
        return text;
    if (LookupEnglish(id, text))
        return text;
    return TStrW(id);
}

bool CStringTable::LookupEnglish(const wchar_t* id, TStrW& text)
{
    if (!m_initialised || !m_module || !id || m_language.GetLength() != 2 || _wcsicmp(m_language, L"EN") == 0)
        return false;
    if (!m_englishLoaded) {
        ReadLanguage(m_module, L"EN", m_english);
        m_englishLoaded = true;
    }
    const int index = Find(m_english, id);
    if (index < 0)
        return false;
    text = m_english[index].text;
    const TStrW reported = m_language + L":" + id;
    bool known = false;
    for (const TStrW& entry : m_reported)
        known = known || entry == reported;
    if (!known) {
        m_reported.Add(reported);
        DebugTrace(L"Warning: CStringTable::Lookup(). No %s text for %s: the English one is shown",
                   {m_language, TStrW(id)});
    }
    return true;
}

int CStringTable::GetString(const wchar_t* id, TStrW& text)
{
    if (!m_initialised)
        return RESULT_OBJECT_NOT_INIT;
    if (!m_loaded) {
        int rc = Load(m_module, m_language);
        if (rc != RESULT_SUCCESS)
            return rc;
    }
    int index = Find(id);
    if (index < 0) {
        text.Empty();
        return RESULT_ITEM_NOTFOUND;
    }
    text = m_texts[index].text;
    return RESULT_SUCCESS;
}

int CStringTable::HasString(const wchar_t* id)
{
    TStrW text;
    int rc = GetString(id, text);
    if (rc == RESULT_SUCCESS)
        return 1;
    return rc == RESULT_ITEM_NOTFOUND ? 0 : rc;
}

int CStringTable::CompareEntries(const CEntry* a, const CEntry* b)
{
    int order = wcscmp(a->id.GetBuffer() ? a->id.GetBuffer() : L"", b->id.GetBuffer() ? b->id.GetBuffer() : L"");
    if (order)
        return order;
    return a->order < b->order ? -1 : a->order > b->order ? 1 : 0;
}

int CStringTable::Find(const TArray<CEntry>& texts, const wchar_t* id)
{
    const wchar_t* key = id ? id : L"";
    int low = 0, high = texts.GetCount() - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        const wchar_t* here = texts[middle].id.GetBuffer();
        int order = wcscmp(here ? here : L"", key);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

void CStringTable::CollectTableNames(HMODULE module, TArray<TStrW>& names)
{
    EnumResourceNamesW(module, TABLE_TYPE, CollectResourceName, reinterpret_cast<LONG_PTR>(&names));
    TArray<TStrW> entries;
    Archives().ListEntries(entries);
    for (const TStrW& entry : entries) {
        if (!entry.StartsWith(TStrW(L"res/")))
            continue;
        TStrW rest = entry.Mid(4);
        int slash = rest.Find(L"/");
        if (slash < 0 || rest.Find(L"/", slash + 1) >= 0 || rest.Left(slash).Compare(TABLE_TYPE) != 0)
            continue;
        TStrW file = rest.Mid(slash + 1);
        int dot = file.ReverseFind(L'.');
        if (dot >= 0)
            names.Add(file.Left(dot));
    }
}

void CStringTable::AddTable(HMODULE module, const TStrW& name, const TStrW& language, TArray<TStrW>& lines)
{
    TStrW overrideFile = Folder() + L"res/res_" + name.Mid(3) + L"_" + language + L".txt";
    if (IsFile(overrideFile)) {
        SplitOverrideText(LoadStringTableFile(overrideFile, language), lines);
        return;
    }
    CGlobalBlock block(Archives().Load(MakeResourcePath(TABLE_TYPE, name, L"txt")));
    if (block.Get()) {
        CGlobalLock lock(block.Get());
        if (lock.Data())
            SplitTableText(DecodeTableBlock(static_cast<const unsigned char*>(lock.Data()), block.Size(), language), lines);
        return;
    }
    HRSRC found = FindResourceW(module, name, TABLE_TYPE);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (data)
        SplitTableText(DecodeTableBlock(static_cast<const unsigned char*>(data), SizeofResource(module, found), language), lines);
}

void CStringTable::ReadLanguage(HMODULE module, const wchar_t* language, TArray<CEntry>& texts)
{
    TStrW upper(language ? language : L"");
    upper.MakeUpper();
    TArray<TStrW> names;
    CollectTableNames(module, names);
    TArray<TStrW> lines;
    for (const TStrW& found : names) {
        TStrW name(found);
        name.MakeUpper();
        if (upper.GetLength() != 2 || name.GetLength() < 3 || wcsncmp(name, upper, 2) != 0)
            continue;
        AddTable(module, name, upper, lines);
    }
    TArray<CEntry> entries;
    for (int i = 0; i + 1 < lines.GetCount(); i += 2) {
        CEntry entry{lines[i], lines[i + 1], i};
        UnescapeText(entry.text);   // invalid escapes stay in the text
        entries.Add(entry);
    }
    if (entries.GetCount() > 1)
        entries.Sort(CompareEntries, 0, entries.GetCount() - 1);
    texts.RemoveAll();
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (i == 0 || entries[i].id.Compare(entries[i - 1].id.GetBuffer()) != 0)
            texts.Add(entries[i]);
    }
}

bool CStringTable::HasTablesOf(const wchar_t* language)
{
    TStrW upper(language ? language : L"");
    upper.MakeUpper();
    if (upper.GetLength() != 2)
        return false;
    TArray<TStrW> names;
    CollectTableNames(m_initialised ? m_module : ThisModule(), names);
    for (TStrW& name : names) {
        name.MakeUpper();
        if (name.GetLength() >= 3 && wcsncmp(name, upper, 2) == 0 && name.GetBuffer()[2] == L'_')
            return true;
    }
    return false;
}

int CStringTable::Load(HMODULE module, const wchar_t* language)
{
    if (!m_initialised)
        return RESULT_OBJECT_NOT_INIT;
    if (!module)
        return RESULT_ERROR;
    ReadLanguage(module, language, m_texts);
    m_loaded = true;
    return RESULT_SUCCESS;
}

TStrW LoadStringTableText(const wchar_t* id)
{
    return GetStringTable().Lookup(id);
}

TStrW GetStringTableText(const wchar_t* id)
{
    return LoadStringTableText(id);
}

TStrW LoadModuleString(const wchar_t* id)
{
    return LoadStringTableText(id);
}

bool UnescapeText(TStrW& text)
{
    int length = text.GetLength();
    if (length == 0)
        return true;
    static const wchar_t from[] = L"abfnrtv'\"\\?";
    static const wchar_t to[] = {7, 8, 12, 10, 13, 9, 11, 39, 34, 92, 63};
    CWipedBuffer<wchar_t> out(size_t(length) + 1);
    if (!out.Get())
        return false;
    const wchar_t* in = text.GetBuffer();
    bool valid = true;
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const wchar_t* hit = in[i] == L'\\' && in[i + 1] ? wcschr(from, in[i + 1]) : nullptr;
        if (hit) {
            out.Get()[n++] = to[hit - from];
            ++i;
            continue;
        }
        if (in[i] == L'\\')
            valid = false;
        out.Get()[n++] = in[i];
    }
    out.Get()[n] = 0;
    text = out.Get();
    return valid;
}

TStrW LoadStringTableFile(const wchar_t* path, const wchar_t* language)
{
    CWipedBuffer<char> bytes(0);
    DWORD size = 0;
    if (!ReadWholeFile(path, bytes, size))
        return TStrW();
    if (size >= 2 && static_cast<unsigned char>(bytes.Get()[0]) == 0xFF &&
        static_cast<unsigned char>(bytes.Get()[1]) == 0xFE)
        return WideFromBytes(bytes.Get() + 2, size - 2);
    return ConvertTextForLanguage(TextMode(bytes.Get(), size), language);
}

TStrA ReadNarrowTextFile(const wchar_t* path)
{
    CWipedBuffer<char> bytes(0);
    DWORD size = 0;
    if (!ReadWholeFile(path, bytes, size))
        return TStrA();
    return TextMode(bytes.Get(), size);
}

TStrW AnsiToWide(const char* narrow, UINT codePage)
{
    if (!narrow)
        return TStrW();
    if (!*narrow)
        return TStrW(L"");
    int units = MultiByteToWideChar(codePage, 0, narrow, -1, nullptr, 0);
    CWipedBuffer<wchar_t> wide(units > 0 ? size_t(units) : 0);
    if (!wide.Get() || MultiByteToWideChar(codePage, 0, narrow, -1, wide.Get(), units) != units)
        return TStrW();
    return TStrW(wide.Get());
}

TStrW ConvertTextForLanguage(const char* narrow, const wchar_t* language)
{
    UINT page = GetCodePageFromLanguage(language);
    return AnsiToWide(narrow, page ? page : GetCodePageFromLanguage(L"EN"));
}

TStrW MakeResourcePath(const wchar_t* type, const wchar_t* name, const wchar_t* extension)
{
    return TStrW(L"res/") + (type ? type : L"") + L"/" + (name ? name : L"") + L"." + (extension ? extension : L"");
}

HGLOBAL LoadResourceByName(const wchar_t* type, const wchar_t* name, const wchar_t* extension)
{
    return GetZipResources().Load(MakeResourcePath(type, name, extension));
}

} // namespace Velmorak

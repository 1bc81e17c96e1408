// The stub's value records: one tagged value, a list of keyed children, and the file entry that
// creates its file or folder in the base folder while it is read.
#pragma once
#include "sfx/common/SfxString.h"
#include <cstdint>

namespace Velmorak {
namespace Sfx {

class CSfxStream;
class CSfxValueList;
class CSfxFileEntry;

enum : uint16_t {
    SFX_VALUE_EMPTY = 0,
    SFX_VALUE_BYTES = 1,
    SFX_VALUE_LIST = 2,
    SFX_VALUE_BYTE = 10,
    SFX_VALUE_WORD = 20,
    SFX_VALUE_LONG = 40,
    SFX_VALUE_SIGNED = 41,
    SFX_VALUE_DOUBLE = 80,
    SFX_VALUE_MEMORY = 100,
    SFX_VALUE_STRING = 110,
    // text in the writer's ANSI code page: read as a type-110 text, converted to UTF-8 through
    // this machine's ANSI code page
    SFX_VALUE_ANSI_STRING = 116,
    SFX_VALUE_FILE = 3100,
};

// Keys of a file entry and of its attribute list.
enum : uint16_t {
    SFX_ENTRY_KIND = 100,
    SFX_ENTRY_NAME = 200,
    SFX_ENTRY_FOLDER = 201,
    SFX_ENTRY_ATTRIBUTES = 300,
    SFX_ATTRIBUTE_SYSTEM = 1,
    SFX_ATTRIBUTE_READONLY = 2,
    SFX_ATTRIBUTE_ARCHIVE = 3,
    SFX_ATTRIBUTE_HIDDEN = 4,
    SFX_ATTRIBUTE_CREATED = 110,
    SFX_ATTRIBUTE_ACCESSED = 111,
    SFX_ATTRIBUTE_WRITTEN = 112,
};

class CSfxValue {
public:
    // Lists may nest this deep in a stream; deeper ones are refused (311) before they can
    // exhaust the stack.
    static const int kMaxDepth = 32;

    CSfxValue() {}
    CSfxValue(const CSfxValue& other) { Copy(other); }
    CSfxValue& operator=(const CSfxValue& other) { return Copy(other); }
    virtual ~CSfxValue() { Release(); }

    // Releases the old content; 2 makes an empty list, 3100 an empty file entry.
    virtual void SetType(uint16_t type);
    virtual void Reset() { SetType(SFX_VALUE_EMPTY); }
    // Writes or reads the value by the stream's mode; the stream's error.
    [[nodiscard]] virtual int Serialize(CSfxStream& stream);
    virtual void OnModify() {}

    uint16_t GetType() const { return m_type; }
    uint16_t GetKey() const { return m_key; }
    void SetKey(uint16_t key) { m_key = key; }
    uint32_t GetSize() const { return m_size; }

    void SetBytes(const void* data, int length);
    void Allocate(int length);
    void Append(const void* data, int length);
    void SetString(const char* text);
    void SetNumber(uint16_t type, uint64_t number);
    CSfxValue& Copy(const CSfxValue& other);
    void Swap(CSfxValue& other);

    const uint8_t* GetData() const;
    const char* GetText() const { return m_type == SFX_VALUE_STRING && m_data.text ? m_data.text : ""; }
    uint64_t GetNumber() const { return m_data.number; }
    // The list of a type-2 value, the entry of a type-3100 value; null otherwise.
    CSfxValueList* GetList() const { return m_type == SFX_VALUE_LIST ? m_data.list : nullptr; }
    CSfxFileEntry* GetEntry() const { return m_type == SFX_VALUE_FILE ? m_data.entry : nullptr; }
    // The bytes as text, two upper-case digits each, separated by blanks.
    CSfxString ToHexText() const;

    // Reads the type, key and size of a record and then its payload by the rules of the type.
    [[nodiscard]] int ReadFrom(CSfxStream& stream, int depth);
    [[nodiscard]] int WriteTo(CSfxStream& stream) const;
    // The byte length of the written form.
    uint32_t WrittenSize() const;

protected:
    void Release();
    [[nodiscard]] int ReadPayload(CSfxStream& stream, uint16_t type, uint32_t size, int depth);
    // The text just read, taken as ANSI, held as UTF-8 from now on.
    [[nodiscard]] int AnsiToUtf8Text(CSfxStream& stream);

    uint16_t m_type = SFX_VALUE_EMPTY;
    uint16_t m_key = 0;
    uint32_t m_size = 0;
    union {
        uint64_t number;
        double real;
        char* text;
        uint8_t* bytes;
        CSfxValueList* list;
        CSfxFileEntry* entry;
    } m_data = {};
};

// A list of child values, each found by its key (the first of equal keys).
class CSfxValueList {
public:
    CSfxValueList() {}
    CSfxValueList(const CSfxValueList& other) { *this = other; }
    CSfxValueList& operator=(const CSfxValueList& other);
    virtual ~CSfxValueList() { RemoveAll(); }

    [[nodiscard]] int GetCount() const { return m_count; }
    const CSfxValue& GetAt(int index) const { return m_items[index]; }
    void RemoveAll();
    // Appends a copy; false when memory ran out.
    bool Add(const CSfxValue& value);
    // Takes an empty value at the end and answers it (null when memory ran out).
    CSfxValue* AddEmpty();
    // The index of the first child of that key, or -1.
    [[nodiscard]] int Find(uint16_t key) const;

    CSfxValue GetChild(uint16_t key) const;
    void SetChild(uint16_t key, const CSfxValue& value, int replace);
    uint8_t GetByte(uint16_t key, uint8_t fallback) const;
    void SetByte(uint16_t key, uint8_t number, int replace);
    uint32_t GetLong(uint16_t key, uint32_t fallback) const;
    void SetLong(uint16_t key, uint32_t number, int replace);
    CSfxString GetString(uint16_t key, const char* fallback) const;
    void SetString(uint16_t key, const char* text, int replace);
    CSfxValueList GetList(uint16_t key) const;

    // Reads the count and the children; appends each child as it arrives.
    [[nodiscard]] int ReadChildren(CSfxStream& stream, int depth);
    [[nodiscard]] int WriteChildren(CSfxStream& stream) const;
    uint32_t ChildrenSize() const;

private:
    bool Grow(int needed);
    // The number of the first child of that key when it is of that type, else the fallback.
    uint64_t NumberOf(uint16_t key, uint16_t type, uint64_t fallback) const;
    void SetNumberChild(uint16_t key, uint16_t type, uint64_t number, int replace);

    CSfxValue* m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    int m_growBy = 0;
};

// A list that describes one file or folder; reading it from a stream creates that file or
// folder below the stream's base folder.
class CSfxFileEntry : public CSfxValueList {
public:
    // base folder + relative folder + name, each converted from UTF-8 to ANSI when it is UTF-8.
    CSfxString GetPath() const;
    const CSfxString& GetBaseFolder() const { return m_baseFolder; }
    void SetBaseFolder(const char* folder) { m_baseFolder = folder; }
    // Reads the entry (its list and, for a file, the length and the bytes) and creates it.
    [[nodiscard]] int Read(CSfxStream& stream, int depth);

    // The entry of the file or folder base folder + relative path ('/' form) as it is on disk:
    // kind, name and relative folder (in UTF-8 where they have characters above 127), and the
    // attribute list. Written with a base folder, a file entry carries the file's length and
    // bytes after its list. 201 when the path is missing.
    [[nodiscard]] int Describe(const char* baseFolder, const char* relative);
    // The bytes a written file entry adds after its list: 0 without contents.
    uint32_t ContentSize() const;
    // The length and the bytes of the file at GetPath() for a file entry with a base folder
    // (nothing otherwise): 201 when it is missing, 1003 at 2 GB or more, 207 when it cannot be
    // read as long as it was when the sizes were counted.
    [[nodiscard]] int WriteContent(CSfxStream& stream) const;

private:
    bool HasContent() const;

    CSfxString m_baseFolder;
};

// The attribute list (keys 1 to 4, times 110 to 112) of a path, and applied to one.
[[nodiscard]] int GetFileAttributesList(const char* path, CSfxValueList& list);
[[nodiscard]] int SetFileAttributesList(const char* path, const CSfxValueList& list);

// Reads a record that must be a list (310 otherwise, before anything of it is used as a list).
[[nodiscard]] int ReadTopList(CSfxStream& stream, CSfxValueList& list);

} // namespace Sfx
} // namespace Velmorak

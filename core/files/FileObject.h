// CFileObject: one file or folder below a base folder, packed into and unpacked from a stream.
#pragma once
#include "core/variants/VariantContainer.h"

namespace Velmorak {

struct CONTAINERCONTEXT;

// Told by the file objects of a stream (through the context's observer) about every folder and
// every file's bytes as they are packed or unpacked, so that whoever drives the stream can take
// the tree's digest on the way instead of reading the whole tree once more. Paths are relative
// to the base folder, '/' form; a folder's ends with '/'. A measuring pass tells nothing.
class IFileObjectObserver {
public:
    virtual void OnFolder(const wchar_t* relativeFolder) = 0;
    virtual void OnFileBegin(const wchar_t* relativePath) = 0;
    virtual void OnFileBytes(const void* bytes, uint32_t length) = 0;
    virtual void OnFileEnd() = 0;

protected:
    ~IFileObjectObserver() {}
};

// Keys of a file object's keyed list.
enum : uint16_t {
    FILEOBJECT_KIND = 100,   // byte: 0 a file (also when missing), 1 a folder
    FILEOBJECT_NAME = 200,   // text: the name (empty for a folder entry made by the walk)
    FILEOBJECT_FOLDER = 201, // text: the folder relative to the base folder, '/' form, final '/'
    FILEOBJECT_INFO = 300,   // keyed list: attributes and times (FileInfo.h)
};

enum : uint8_t {
    FILEOBJECT_FILE = 0,
    FILEOBJECT_DIRECTORY = 1,
};

// Serialised, a file object writes its keyed list and, for a file, the u32 file size and the
// file's bytes; reading writes the file or folder below the stream context's base folder and
// applies the recorded attributes and times (a file's times or attributes that cannot be
// applied do not stop the stream: the context notes the first such failure, NoteLateFailure). Names and folders read from a stream are outside
// input: only plain names below the base folder are accepted, no device names, and no names
// whose best-fit ANSI form would be anything else.
class CFileObject : public CVariantContainer {
public:
    CFileObject() {}
    ~CFileObject() override;

    // Empties the object, then holds the folder and name as UTF-8 text and the kind.
    void Init(const wchar_t* relativeFolder, const wchar_t* name, uint8_t kind);
    // Copies the keyed list of another file object (not its base folder).
    void CopyListFrom(const CFileObject& other);

    // 0, or RESULT_DIRECTORY_NOTFOUND (base folder emptied) when the path is no existing folder.
    [[nodiscard]] int SetDirectory(const wchar_t* path);
    const TStrW& GetDirectory() const { return m_baseFolder; }
    bool IsFolderEntry();
    // Base folder + relative folder + name, '/' form.
    TStrW GetFullPath();
    uint64_t GetFileSize();
    // A copy of a keyed-list child as a container; an empty container when there is none.
    CVariantContainer GetChildContainer(uint16_t key);
    // The word of the stream's type-3100 header: the keyed list's serialised size plus, for a
    // file, 4 + the file size. 0 without a context and base folder.
    uint32_t GetSerializedSize(CDataContainer& stream);
    [[nodiscard]] int Serialize(CDataContainer& stream) override;

private:
    // 0 when the relative folder and name read from a stream name a place below the base
    // folder; else RESULT_FILESYS_PATH_INVALID.
    [[nodiscard]] int CheckStreamPath();
    [[nodiscard]] int UseBaseFolder(CONTAINERCONTEXT& context);
    // Reading, *applied gets whether the recorded times and attributes took (0, or the failure).
    // Writing, measured: the size that the measuring pass found and the size word counted is the
    // number of bytes packed; otherwise the size of the open file.
    [[nodiscard]] int SerializeFileContent(CDataContainer& stream, IFileObjectObserver* observer, int* applied = nullptr,
                             bool measured = false);
    [[nodiscard]] int SerializeFolderContent(CDataContainer& stream, IFileObjectObserver* observer);
    // Folder + name relative to the base folder; a folder entry's with its final '/'.
    TStrW GetRelativePath();
    [[nodiscard]] int PrepareInfo();

    TStrW m_baseFolder;
    uint32_t m_preparedSize = 0; // the file's size as PrepareInfo found it
    // the transfer whose measuring pass ran PrepareInfo last, or null
    const CONTAINERCONTEXT* m_measuredFor = nullptr;
};

} // namespace Velmorak

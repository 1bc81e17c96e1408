// CDataContainer: the stream every stage of a data chain derives from, and the chain's context.
//
// A container is opened for reading or writing and then moves bytes with Read or Write. Its
// first error is stored and makes every later transfer fail until it is closed or reopened.
// Opened for writing with nothing behind it, a plain CDataContainer is a byte counter: writing
// an object into one measures the object's serialised size.
#pragma once
#include <cstdint>

namespace Velmorak {

class CBFXCONTEXT;
class IFileObjectObserver;

// Shared by all stages of one chain and owned by whoever builds the chain.
struct CONTAINERCONTEXT {
    const wchar_t* baseFolder = nullptr; // folder that file objects in the stream are relative to
    CBFXCONTEXT* progress = nullptr;     // progress sink, or null
    int32_t measureOnly = 0;             // 1: file objects count their bytes instead of moving them
    uint32_t total = 0;                  // bytes expected through the progress stage; 0 unknown
    bool baseFolderFound = false;        // set by the first file object that found the base folder
    IFileObjectObserver* observer = nullptr; // told about every file and folder moved, or null
    // Writing: a file that another program holds open without letting it be deleted (so that it
    // could not be replaced) stops the transfer with RESULT_FILE_ACCESSDENIED, found by the open
    // that reads the file instead of by one more open of every file beforehand.
    bool refuseHeldFiles = false;
    // In the copy of a context that a list being written measures its entries with: the context
    // of that transfer. A file object measured so keeps what it found for that transfer, which
    // comes right after, instead of asking the file system once more.
    const CONTAINERCONTEXT* measuredFor = nullptr;
    // The first failure that did not stop the transfer (times or attributes that could not be
    // applied to an unpacked file): the chain's builder reports it once the transfer is done.
    int32_t lateFailure = 0;

    void NoteLateFailure(int result)
    {
        if (!lateFailure)
            lateFailure = result;
    }
};

enum : int {
    CONTAINER_CLOSED = 0,
    CONTAINER_WRITING = 1,
    CONTAINER_READING = 2,
};

class CDataContainer {
public:
    CDataContainer() : m_context(nullptr), m_error(0), m_mode(CONTAINER_CLOSED), m_count(0) {}
    // Does not close: derived classes release their own members.
    virtual ~CDataContainer()
    {
        m_mode = CONTAINER_CLOSED;
        m_error = 0;
    }
    CDataContainer(const CDataContainer&) = delete;
    CDataContainer& operator=(const CDataContainer&) = delete;

    // Closing after writing reports the first error of the stage, including one that only the
    // final flush meets; after reading it reports 0.
    [[nodiscard]] virtual int Close();
    [[nodiscard]] virtual int Transfer(void* buffer, uint32_t length);
    [[nodiscard]] virtual int Read(void* buffer, uint32_t length);
    [[nodiscard]] virtual int Write(const void* buffer, uint32_t length);
    // For serialisers that move a run of fields and look at GetError() (or Close()) once at the
    // end: the stream keeps its first error and fails every later transfer, so the result of
    // each single field is not needed.
    void WriteSticky(const void* buffer, uint32_t length) { (void)Write(buffer, length); }
    void ReadSticky(void* buffer, uint32_t length) { (void)Read(buffer, length); }
    [[nodiscard]] virtual int GetMode() const { return m_mode; }
    bool IsReading() const { return GetMode() == CONTAINER_READING; }
    bool IsWriting() const { return GetMode() == CONTAINER_WRITING; }

    // Closes an open container first; 0 when it now has the mode, else RESULT_WRONG_MODE.
    [[nodiscard]] int Open(int mode, CONTAINERCONTEXT* context);

    CONTAINERCONTEXT* GetContext() const { return m_context; }
    [[nodiscard]] int GetError() const { return m_error; }
    // Stores a failure found by code that drives the stream (a file object, a parser); the
    // first one stays.
    [[nodiscard]] int SetError(int error);
    uint32_t GetCount() const { return m_count; }
    // Counts bytes as moved without moving them (a measuring pass skips file contents).
    void Skip(uint32_t bytes) { m_count += bytes; }

protected:
    CONTAINERCONTEXT* m_context;
    int m_error;
    int m_mode;
    uint32_t m_count;
};

} // namespace Velmorak

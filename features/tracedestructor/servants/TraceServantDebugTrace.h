// CTraceServantDebugTrace: the logging executor (the dry run). It changes nothing and writes
// one readable line per call into a list control of a form, so the list shows, in order,
// every call a real erase would make. Paths and texts are written as they were passed.
#pragma once
#include "ui/form/FormHatch.h"
#include "features/tracedestructor/servants/TraceServantBase.h"

namespace Velmorak {

class CTraceServantDebugTrace : public CFormHatchImpl<CTraceServantBase, IForm> {
public:
    // Stores the list and empties it; lines sent afterwards are appended to it.
    void SetListId(int id);
    [[nodiscard]] int GetListId() const { return m_listId; }

    [[nodiscard]] int EraseFile(const wchar_t* path) override;
    [[nodiscard]] int EraseFolder(const wchar_t* path, int32_t keepFolders) override;
    [[nodiscard]] int EraseRegistryValue(const wchar_t* key, const wchar_t* name) override;
    [[nodiscard]] int EraseRegistryKey(const wchar_t* key) override;
    [[nodiscard]] int EraseUrlCacheEntry(const wchar_t* url) override;
    [[nodiscard]] int EraseUrlHistory() override;
    IFileEventSender* OpenFile(const wchar_t* path, uint32_t flags) override;
    [[nodiscard]] int SaveStrToFile(const wchar_t* path, const wchar_t* text) override;
    [[nodiscard]] int SaveStrArrayToFile(const wchar_t* path, const TArray<TStrW>* lines) override;
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, const void* bytes, uint32_t count) override;
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, const wchar_t* text) override;
    [[nodiscard]] int SetRegistryValue(const wchar_t* key, const wchar_t* name, uint32_t number) override;
    [[nodiscard]] int SetIniStringSection(const wchar_t* path, const wchar_t* section, const CTagMap& values) override;
    [[nodiscard]] int SetIniStringValue(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                          const wchar_t* value) override;
    [[nodiscard]] int LaunchProcess(const wchar_t* program, const wchar_t* arguments, int wait, int hidden, const wchar_t* folder,
                      DWORD* exitCode) override;
    [[nodiscard]] int EmptyRecycleBin(const wchar_t* path) override;

private:
    // Formats the template with the texts and appends the line to the list.
    [[nodiscard]] int Line(const wchar_t* format, const TArray<TStrW>& args);
    [[nodiscard]] int Line(const wchar_t* format, const wchar_t* a = L"", const wchar_t* b = L"", const wchar_t* c = L"",
             const wchar_t* d = L"");
    void Send(const TStrW& line);

    int m_listId = 0;
};

} // namespace Velmorak

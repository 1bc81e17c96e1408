// The logging executor: one line per call, in the templates below.
#include "features/tracedestructor/servants/TraceServantDebugTrace.h"
#include "core/placeholders/Placeholder.h"
#include "core/placeholders/TagMap.h"
#include "core/threads/MessagePump.h"
#include "features/tracedestructor/servants/FileEventSender.h"

namespace Velmorak {

namespace {

// One list row holding one line in its first column.
class CSimpleListElement : public IListEntry {
public:
    explicit CSimpleListElement(const TStrW& text) : m_text(text) {}
    int GetData() override { return 0; }
    TStrW GetIconSource() override { return TStrW(); }
    TStrW GetColumnText(int column) override { return column == 0 || column == -1 ? m_text : TStrW(); }

private:
    TStrW m_text;
};

TStrW Number(long long number)
{
    TStrW text;
    text.Format(L"%lld", number);
    return text;
}

} // namespace

void CTraceServantDebugTrace::SetListId(int id)
{
    m_listId = id;
    CListEntries none;
    (void)FillListView(id, &none, FALSE); // the list only shows; a missing one shows nothing
}

void CTraceServantDebugTrace::Send(const TStrW& line)
{
    CSimpleListElement element(line);
    CListEntries entries;
    entries.Add(&element);
    (void)FillListView(m_listId, &entries, TRUE); // a debugging list; a line not shown is only missing
    PumpMessages(0);
}

int CTraceServantDebugTrace::Line(const wchar_t* format, const TArray<TStrW>& args)
{
    Send(FormatText(format, args));
    return 0;
}

int CTraceServantDebugTrace::Line(const wchar_t* format, const wchar_t* a, const wchar_t* b, const wchar_t* c,
                                  const wchar_t* d)
{
    TArray<TStrW> args;
    for (const wchar_t* text : {a, b, c, d})
        args.Add(TStrW(text ? text : L""));
    return Line(format, args);
}

int CTraceServantDebugTrace::EraseFile(const wchar_t* path)
{
    return Line(L"EraseFile(\"{0}\")", path);
}

int CTraceServantDebugTrace::EraseFolder(const wchar_t* path, int32_t keepFolders)
{
    return Line(L"EraseFolder(\"{0}\",{1})", path, Number(keepFolders));
}

int CTraceServantDebugTrace::EraseRegistryValue(const wchar_t* key, const wchar_t* name)
{
    return Line(L"EraseRegistryValue(\"{0}\",\"{1}\")", key, name);
}

int CTraceServantDebugTrace::EraseRegistryKey(const wchar_t* key)
{
    return Line(L"EraseRegistryKey(\"{0}\")", key);
}

int CTraceServantDebugTrace::EraseUrlCacheEntry(const wchar_t* url)
{
    return Line(L"EraseUrlCacheEntry(\"{0}\")", url);
}

int CTraceServantDebugTrace::EraseUrlHistory()
{
    return Line(L"EraseUrlHistory()");
}

IFileEventSender* CTraceServantDebugTrace::OpenFile(const wchar_t* path, uint32_t flags)
{
    (void)Line(L"OpenFile(\"{0}\",{1})", path, Number(flags)); // a debugging list; a line not shown is only missing
    return new CFileEventSender;
}

int CTraceServantDebugTrace::SaveStrToFile(const wchar_t* path, const wchar_t* text)
{
    return Line(L"SaveStrToFile(\"{0}\",\"{1}\")", path, text);
}

int CTraceServantDebugTrace::SaveStrArrayToFile(const wchar_t* path, const TArray<TStrW>* lines)
{
    (void)Line(L"SaveStrArrayToFile({0},", path); // a debugging list; a line not shown is only missing
    for (int i = 0; lines && i < lines->GetCount(); ++i)
        (void)Line(L"  \"{0}\"", (*lines)[i]); // a debugging list; a line not shown is only missing
    return Line(L"...)");
}

int CTraceServantDebugTrace::SetRegistryValue(const wchar_t* key, const wchar_t* name, const void*, uint32_t count)
{
    return Line(L"SetRegistryValue(\"{0}\",\"{1}\",[{2} bytes])", key, name, Number(count));
}

int CTraceServantDebugTrace::SetRegistryValue(const wchar_t* key, const wchar_t* name, const wchar_t* text)
{
    return Line(L"SetRegistryValue(\"{0}\",\"{1}\",\"{2}\")", key, name, text);
}

int CTraceServantDebugTrace::SetRegistryValue(const wchar_t* key, const wchar_t* name, uint32_t number)
{
    // a number travels as 32 bits; -1 is written as -1
    return Line(L"SetRegistryValue(\"{0}\",\"{1}\",{2})", key, name, Number(int32_t(number)));
}

int CTraceServantDebugTrace::SetIniStringSection(const wchar_t* path, const wchar_t* section, const CTagMap& values)
{
    (void)Line(L"SetIniStringSection(\"{0}\",\"{1}\",", path, section); // a debugging list; a line not shown is only missing
    for (int i = 0; i < values.GetCount(); ++i)
        (void)Line(L"  \"{0}\" = \"{1}\"", values.GetKeyAt(i), values.GetValueAt(i)); // a debugging list; a line not shown is only missing
    return Line(L"...)");
}

int CTraceServantDebugTrace::SetIniStringValue(const wchar_t* path, const wchar_t* section, const wchar_t* key,
                                               const wchar_t* value)
{
    return Line(L"SetIniStringValue(\"{0}\",\"{1}\",\"{2}\",\"{3}\")", path, section, key, value);
}

int CTraceServantDebugTrace::LaunchProcess(const wchar_t* program, const wchar_t* arguments, int, int, const wchar_t*,
                                           DWORD* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    return Line(L"LaunchProcess(\"{0}\",\"{1}\")", program, arguments);
}

int CTraceServantDebugTrace::EmptyRecycleBin(const wchar_t* path)
{
    return Line(L"EmptyRecycleBin(\"{0}\")", path);
}

} // namespace Velmorak

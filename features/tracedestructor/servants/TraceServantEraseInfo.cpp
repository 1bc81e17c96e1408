// The counting executor.
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include "features/tracedestructor/servants/FileEventSender.h"

namespace Velmorak {

int CTraceServantEraseInfo::GetStepCount() const
{
    int sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        sum += (*this)[i];
    return sum;
}

IFileEventSender* CTraceServantEraseInfo::OpenFile(const wchar_t*, uint32_t)
{
    return new CFileEventSender;
}

int CTraceServantEraseInfo::LaunchProcess(const wchar_t*, const wchar_t*, int, int, const wchar_t*, DWORD* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    return Record();
}

int CTraceServantEraseInfo::Record()
{
    (void)Add(1); // a step that cannot be recorded only makes the progress coarser
    return 0;
}

} // namespace Velmorak

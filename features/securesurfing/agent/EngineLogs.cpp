// The agent's update, check and event logs: their places, their texts and the update log's
// result.
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "core/text/TextConversion.h"

namespace Velmorak {
namespace SecureSurfingEngine {

namespace {

// Every line of the update log starts with a time stamp of this many characters.
constexpr int kLogLinePrefix = 20;

const wchar_t kServerCountMarker[] = L"VOP UPDATE SERVER COUNT HTTP";
const wchar_t kMessageMarker[] = L"VOP UPDATE COMMAND MESSAGE DE \"";
const wchar_t kEndMarker[] = L"VOP UPDATE END";
const wchar_t kErrorMarker[] = L"VOP UPDATE ERROR";

bool LogFileExists(const TStrW& path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TStrW ReadLog(const TStrW& path)
{
    return LoadStringTableFile(path, GetCurrentLanguage());
}

// The rest of the text after the marker's length, when the text holds the marker.
bool FindMarker(const TStrW& text, const wchar_t* marker, TStrW& rest)
{
    if (text.Find(marker) < 0)
        return false;
    rest = text.Mid(int(wcslen(marker)));
    return true;
}

} // namespace

void ParseUpdateLog(const wchar_t* text, CUpdateLogResult& result)
{
    result.success = 1;
    result.serverCount = 0;
    const TStrW all(text ? text : L"");
    if (all.IsEmpty()) {
        result.success = 0;
        return;
    }
    bool ended = false;
    bool failed = false;
    int start = 0;
    while (start <= all.GetLength()) {
        int end = all.Find(L"\n", start);
        if (end < 0)
            end = all.GetLength();
        TStrW line = all.Mid(start, end - start);
        line.Replace(L"\r", L"");
        start = end + 1;
        if (line.GetLength() <= kLogLinePrefix)
            continue;
        const TStrW content = line.Mid(kLogLinePrefix);
        TStrW rest;
        if (FindMarker(content, kServerCountMarker, rest))
            result.serverCount = int(ParseLong(rest));
        if (FindMarker(content, kMessageMarker, rest))
            result.message = rest.Left(rest.GetLength() > 0 ? rest.GetLength() - 1 : 0);   // the closing quote
        if (content.Find(kEndMarker) >= 0)
            ended = true;
        if (content.Find(kErrorMarker) >= 0)
            failed = true;
    }
    if (failed || !ended)
        result.success = 0;
}

TStrW CSecureSurfingEngine::GetUpdateLogPath()
{
    return GetAgentLogFolder() + L"vopupdate.log";
}

TStrW CSecureSurfingEngine::ReadUpdateLog()
{
    return ReadLog(GetUpdateLogPath());
}

int CSecureSurfingEngine::GetUpdateResult(int& success, TStrW& message, int& serverCount)
{
    success = 1;
    serverCount = 0;
    const TStrW path = GetUpdateLogPath();
    if (!LogFileExists(path)) {
        ShowInternalMessage(TStrW(L"Log file not found!!!"));
        success = 0;
        return RESULT_SUCCESS;
    }
    CUpdateLogResult result;
    result.message = message;
    ParseUpdateLog(ReadLog(path), result);
    success = result.success;
    serverCount = result.serverCount;
    message = result.message;
    return RESULT_SUCCESS;
}

TStrW CSecureSurfingEngine::GetCheckLogPath()
{
    return GetAgentLogFolder() + L"check.log";
}

TStrW CSecureSurfingEngine::ReadCheckLog()
{
    return ReadLog(GetCheckLogPath());
}

TStrW CSecureSurfingEngine::GetEventLogPath()
{
    return GetAgentLogFolder() + L"event.log";
}

TStrW CSecureSurfingEngine::ReadEventLog()
{
    return ReadLog(GetEventLogPath());
}

} // namespace SecureSurfingEngine
} // namespace Velmorak

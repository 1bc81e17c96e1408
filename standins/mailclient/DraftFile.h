// The stand-in mail client's draft file: a MIME mail read into properties kept by identifier,
// and written back from them (DraftMessage.cpp describes the form).
#pragma once
#include <windows.h>
#include <mapidefs.h>
#include <map>
#include <string>
#include <vector>

namespace MailStandIn {

const ULONG kBodyHtmlId = 0x1013;

struct CValue {
    ULONG type = PT_NULL; // PT_LONG, PT_UNICODE (both string types) or PT_BINARY
    LONG number = 0;
    std::wstring text;
    std::vector<BYTE> bytes;
};
using CProps = std::map<ULONG, CValue>; // by property identifier

struct CAttachment {
    ULONG number = 0;
    CProps props;
};

struct CDraft {
    std::wstring path;
    std::string headers; // the mail's own header lines but its MIME ones, each with CRLF
    CProps props;
    std::vector<CAttachment> attachments;
    ULONG nextNumber = 0;
};

std::wstring Widen(const std::string& text, UINT codePage);
std::string Narrow(const std::wstring& text, UINT codePage);
CValue Text(const std::wstring& text);
CValue Number(LONG number);

// Reads the mail's parts into the draft; false when it is no MIME mail of the stand-in's form.
bool ParseDraft(const std::string& mail, CDraft& draft);
bool ReadFileBytes(const std::wstring& path, std::string& bytes);
// Writes the draft to its path through a temporary file; MAPI_E_DISK_ERROR on failure.
HRESULT WriteDraft(const CDraft& draft);

} // namespace MailStandIn

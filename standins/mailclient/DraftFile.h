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
const ULONG kRtfCompressedId = 0x1009;
// The stand-in's own property of an embedded message or OLE object: its MIME part's bytes, kept
// for writing the draft back.
const ULONG kObjectPartId = 0x7FF0;
// A body larger than this many characters is refused as a property, as message stores refuse
// large values: it is served through its stream only.
const size_t kLargestPropertyText = 32768;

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
    // What the store behind the draft refuses, from its "X-Stand-In-Refuses" header (a list of
    // words): "body-read" any reading of the plain body, "body-change" setting it,
    // "rtf-change" changing or removing the formatted (RTF) body.
    std::string refuses;
    bool Refuses(const char* what) const;
};

// The compressed-RTF property's uncompressed form ("MELA") of RTF text, and back; empty when
// the bytes are not of that form.
std::vector<BYTE> WrapRtf(const std::string& rtf);
std::string UnwrapRtf(const std::vector<BYTE>& bytes);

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

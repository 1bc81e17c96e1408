// The draft file's MIME form, read into properties and written back from them.
#include "DraftFile.h"
#include <mapicode.h>
#include <mapitags.h>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace MailStandIn {

// ---- text helpers ----

std::wstring Widen(const std::string& text, UINT codePage)
{
    if (text.empty())
        return std::wstring();
    const int length = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), &wide[0], length);
    return wide;
}

std::string Narrow(const std::wstring& text, UINT codePage)
{
    if (text.empty())
        return std::string();
    const int length = WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(length), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), &narrow[0], length, nullptr, nullptr);
    return narrow;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

const char kDigits64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::vector<BYTE> Decode64(const std::string& text)
{
    std::vector<BYTE> out;
    int bits = 0;
    unsigned value = 0;
    for (char c : text) {
        const char* at = c ? strchr(kDigits64, c) : nullptr;
        if (!at)
            continue;
        value = (value << 6) | unsigned(at - kDigits64);
        if ((bits += 6) >= 8) {
            bits -= 8;
            out.push_back(BYTE((value >> bits) & 0xFF));
        }
    }
    return out;
}

std::string Encode64(const std::vector<BYTE>& bytes)
{
    std::string out;
    size_t line = 0;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned value = (unsigned(bytes[i]) << 16) | (i + 1 < bytes.size() ? unsigned(bytes[i + 1]) << 8 : 0) |
                               (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += kDigits64[(value >> 18) & 63];
        out += kDigits64[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits64[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits64[value & 63] : '=';
        if (++line == 19) {
            out += "\r\n";
            line = 0;
        }
    }
    return out + "\r\n";
}

// ---- the compressed-RTF property ----

void PutLong(std::vector<BYTE>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = BYTE(value >> (8 * i));
}

uint32_t GetLong(const std::vector<BYTE>& in, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(in[at + size_t(i)]) << (8 * i);
    return value;
}

const uint32_t kUncompressedRtf = 0x414C454D; // "MELA"

std::vector<BYTE> WrapRtf(const std::string& rtf)
{
    // compressed size (from the raw-size field on), raw size, kind, CRC (0 for this kind)
    std::vector<BYTE> out(16 + rtf.size());
    PutLong(out, 0, uint32_t(12 + rtf.size()));
    PutLong(out, 4, uint32_t(rtf.size()));
    PutLong(out, 8, kUncompressedRtf);
    PutLong(out, 12, 0);
    std::copy(rtf.begin(), rtf.end(), out.begin() + 16);
    return out;
}

std::string UnwrapRtf(const std::vector<BYTE>& bytes)
{
    if (bytes.size() < 16 || GetLong(bytes, 8) != kUncompressedRtf || GetLong(bytes, 4) > bytes.size() - 16)
        return std::string();
    return std::string(bytes.begin() + 16, bytes.begin() + 16 + GetLong(bytes, 4));
}

bool CDraft::Refuses(const char* what) const
{
    const std::string list = " " + refuses + " ";
    std::string spaced = list;
    for (char& c : spaced)
        if (c == ',')
            c = ' ';
    return spaced.find(" " + std::string(what) + " ") != std::string::npos;
}

// ---- MIME ----

struct CPart {
    std::map<std::string, std::string> headers; // lower-case names, unfolded values
    std::string content;
};

// Splits header lines from the content at the first empty line.
CPart ParsePart(const std::string& text)
{
    CPart part;
    size_t at = 0;
    std::string last;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        at = end + 1;
        if (line.empty())
            break;
        if ((line[0] == ' ' || line[0] == '\t') && !last.empty()) {
            part.headers[last] += " " + Trim(line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        last = Lower(Trim(line.substr(0, colon)));
        part.headers[last] = Trim(line.substr(colon + 1));
    }
    part.content = at < text.size() ? text.substr(at) : std::string();
    return part;
}

// The value before the first ';' (lower case) and the parameters after it.
std::string HeaderValue(const std::string& header, std::map<std::string, std::string>* parameters)
{
    std::vector<std::string> pieces(1);
    bool quoted = false;
    for (char c : header) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    for (size_t i = 1; parameters && i < pieces.size(); ++i) {
        const size_t equals = pieces[i].find('=');
        if (equals == std::string::npos)
            continue;
        std::string value = Trim(pieces[i].substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        (*parameters)[Lower(Trim(pieces[i].substr(0, equals)))] = value;
    }
    return Lower(Trim(pieces[0]));
}

std::vector<BYTE> PartBytes(const CPart& part)
{
    const auto encoding = part.headers.find("content-transfer-encoding");
    if (encoding != part.headers.end() && Lower(encoding->second) == "base64")
        return Decode64(part.content);
    std::string content = part.content;
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
        content.pop_back();
    return std::vector<BYTE>(content.begin(), content.end());
}

CValue Text(const std::wstring& text)
{
    CValue value;
    value.type = PT_UNICODE;
    value.text = text;
    return value;
}

CValue Number(LONG number)
{
    CValue value;
    value.type = PT_LONG;
    value.number = number;
    return value;
}

void AddPart(CDraft& draft, const CPart& part)
{
    const auto header = [&](const char* name) {
        const auto found = part.headers.find(name);
        return found == part.headers.end() ? std::string() : found->second;
    };
    std::map<std::string, std::string> type, disposition;
    const std::string contentType = HeaderValue(header("content-type"), &type);
    const std::string dispositionValue = HeaderValue(header("content-disposition"), &disposition);
    const bool attachment = dispositionValue == "attachment" || type.count("name") || disposition.count("filename");
    if (!attachment && contentType == "text/rtf") {
        const std::vector<BYTE> bytes = PartBytes(part);
        CValue rtf;
        rtf.type = PT_BINARY;
        rtf.bytes = WrapRtf(std::string(bytes.begin(), bytes.end()));
        draft.props[kRtfCompressedId] = rtf;
        return;
    }
    if (!attachment && (contentType.empty() || contentType == "text/plain" || contentType == "text/html")) {
        const std::vector<BYTE> bytes = PartBytes(part);
        const UINT codePage = Lower(type["charset"]) == "utf-8" ? CP_UTF8 : CP_ACP;
        draft.props[contentType == "text/html" ? kBodyHtmlId : PROP_ID(PR_BODY_W)] =
            Text(Widen(std::string(bytes.begin(), bytes.end()), codePage));
        return;
    }
    CAttachment added;
    added.number = draft.nextNumber++;
    if (disposition.count("filename"))
        added.props[PROP_ID(PR_ATTACH_LONG_FILENAME_W)] = Text(Widen(disposition["filename"], CP_UTF8));
    if (contentType == "message/external-body" && Lower(type["access-type"]) == "local-file") {
        added.props[PROP_ID(PR_ATTACH_METHOD)] = Number(ATTACH_BY_REFERENCE);
        added.props[PROP_ID(PR_ATTACH_PATHNAME_W)] = Text(Widen(type["name"], CP_UTF8));
    } else if (contentType == "message/rfc822" || Lower(type["x-attach-method"]) == "ole") {
        // a forwarded message, an OLE object: no PR_ATTACH_DATA_BIN, the part kept whole
        added.props[PROP_ID(PR_ATTACH_METHOD)] = Number(contentType == "message/rfc822" ? ATTACH_EMBEDDED_MSG : ATTACH_OLE);
        if (type.count("name"))
            added.props[PROP_ID(PR_ATTACH_FILENAME_W)] = Text(Widen(type["name"], CP_UTF8));
        CValue data;
        data.type = PT_BINARY;
        data.bytes = PartBytes(part);
        added.props[kObjectPartId] = data;
    } else {
        added.props[PROP_ID(PR_ATTACH_METHOD)] = Number(ATTACH_BY_VALUE);
        if (type.count("name"))
            added.props[PROP_ID(PR_ATTACH_FILENAME_W)] = Text(Widen(type["name"], CP_UTF8));
        CValue data;
        data.type = PT_BINARY;
        data.bytes = PartBytes(part);
        added.props[PROP_ID(PR_ATTACH_DATA_BIN)] = data;
    }
    draft.attachments.push_back(added);
}

bool ParseDraft(const std::string& mail, CDraft& draft)
{
    const CPart top = ParsePart(mail);
    if (top.headers.empty())
        return false;
    const auto refuses = top.headers.find("x-stand-in-refuses");
    if (refuses != top.headers.end())
        draft.refuses = refuses->second;
    const auto subject = top.headers.find("subject");
    if (subject != top.headers.end())
        draft.props[PROP_ID(PR_SUBJECT_W)] = Text(Widen(subject->second, CP_UTF8));
    for (const char* kept : {"from", "to", "cc", "subject"}) {
        const auto found = top.headers.find(kept);
        if (found != top.headers.end()) {
            std::string name = kept;
            name[0] = char(name[0] - 'a' + 'A');
            draft.headers += name + ": " + found->second + "\r\n";
        }
    }
    std::map<std::string, std::string> parameters;
    const auto type = top.headers.find("content-type");
    const std::string contentType = HeaderValue(type == top.headers.end() ? "" : type->second, &parameters);
    if (contentType.rfind("multipart/", 0) != 0) {
        AddPart(draft, top);
        return true;
    }
    const std::string boundary = "--" + parameters["boundary"];
    if (boundary.size() == 2)
        return false;
    size_t at = mail.find(boundary);
    while (at != std::string::npos) {
        at += boundary.size();
        if (mail.compare(at, 2, "--") == 0)
            return true;
        at = mail.find('\n', at);
        if (at == std::string::npos)
            return false;
        ++at;
        const size_t next = mail.find("\n" + boundary, at);
        if (next == std::string::npos)
            return false;
        AddPart(draft, ParsePart(mail.substr(at, next + 1 - at)));
        at = next + 1;
    }
    return false;
}

std::string WideParameter(const CProps& props, ULONG id)
{
    const auto found = props.find(id);
    return found == props.end() ? std::string() : Narrow(found->second.text, CP_UTF8);
}

std::string FormatDraft(const CDraft& draft)
{
    const std::string boundary = "----=_StandInDraft";
    std::string mail = draft.headers + (draft.refuses.empty() ? "" : "X-Stand-In-Refuses: " + draft.refuses + "\r\n") +
                       "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    const auto body = draft.props.find(PROP_ID(PR_BODY_W));
    if (body != draft.props.end()) {
        const std::string utf8 = Narrow(body->second.text, CP_UTF8);
        mail += "--" + boundary + "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                "Content-Transfer-Encoding: base64\r\n\r\n" + Encode64(std::vector<BYTE>(utf8.begin(), utf8.end()));
    }
    const auto html = draft.props.find(kBodyHtmlId);
    if (html != draft.props.end() && !html->second.text.empty()) {
        const std::string utf8 = Narrow(html->second.text, CP_UTF8);
        mail += "--" + boundary + "\r\nContent-Type: text/html; charset=\"utf-8\"\r\n"
                "Content-Transfer-Encoding: base64\r\n\r\n" + Encode64(std::vector<BYTE>(utf8.begin(), utf8.end()));
    }
    const auto rtf = draft.props.find(kRtfCompressedId);
    if (rtf != draft.props.end()) {
        const std::string text = UnwrapRtf(rtf->second.bytes);
        mail += "--" + boundary + "\r\nContent-Type: text/rtf\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                Encode64(std::vector<BYTE>(text.begin(), text.end()));
    }
    for (const CAttachment& attachment : draft.attachments) {
        const CProps& props = attachment.props;
        const auto method = props.find(PROP_ID(PR_ATTACH_METHOD));
        const std::string longName = WideParameter(props, PROP_ID(PR_ATTACH_LONG_FILENAME_W));
        const std::string disposition =
            "Content-Disposition: attachment" + (longName.empty() ? "" : "; filename=\"" + longName + "\"") + "\r\n";
        if (method != props.end() && method->second.number == ATTACH_BY_REFERENCE) {
            mail += "--" + boundary + "\r\nContent-Type: message/external-body; access-type=\"local-file\"; name=\"" +
                    WideParameter(props, PROP_ID(PR_ATTACH_PATHNAME_W)) + "\"\r\n" + disposition + "\r\n";
            continue;
        }
        const std::string shortName = WideParameter(props, PROP_ID(PR_ATTACH_FILENAME_W));
        const auto object = props.find(kObjectPartId);
        if (method != props.end() && object != props.end() &&
            (method->second.number == ATTACH_EMBEDDED_MSG || method->second.number == ATTACH_OLE)) {
            mail += "--" + boundary + "\r\nContent-Type: " +
                    (method->second.number == ATTACH_EMBEDDED_MSG ? std::string("message/rfc822")
                                                                  : "application/octet-stream; x-attach-method=\"ole\"") +
                    (shortName.empty() ? "" : "; name=\"" + shortName + "\"") +
                    "\r\nContent-Transfer-Encoding: base64\r\n" + disposition + "\r\n" + Encode64(object->second.bytes);
            continue;
        }
        const auto data = props.find(PROP_ID(PR_ATTACH_DATA_BIN));
        mail += "--" + boundary + "\r\nContent-Type: application/octet-stream" +
                (shortName.empty() ? "" : "; name=\"" + shortName + "\"") +
                "\r\nContent-Transfer-Encoding: base64\r\n" + disposition + "\r\n" +
                Encode64(data == props.end() ? std::vector<BYTE>() : data->second.bytes);
    }
    return mail + "--" + boundary + "--\r\n";
}

bool ReadFileBytes(const std::wstring& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[65536];
    DWORD read = 0;
    bool ok;
    while ((ok = ReadFile(file, buffer, sizeof(buffer), &read, nullptr) != FALSE) && read)
        bytes.append(buffer, read);
    CloseHandle(file);
    return ok;
}

HRESULT WriteDraft(const CDraft& draft)
{
    if (draft.path.empty())
        return MAPI_E_NO_ACCESS; // an embedded message, opened to be read
    const std::string mail = FormatDraft(draft);
    const std::wstring temporary = draft.path + L".new";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return MAPI_E_DISK_ERROR;
    DWORD written = 0;
    const bool ok = WriteFile(file, mail.data(), DWORD(mail.size()), &written, nullptr) && written == mail.size() &&
                    FlushFileBuffers(file);
    CloseHandle(file);
    if (!ok || !MoveFileExW(temporary.c_str(), draft.path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        return MAPI_E_DISK_ERROR;
    }
    return S_OK;
}

} // namespace MailStandIn

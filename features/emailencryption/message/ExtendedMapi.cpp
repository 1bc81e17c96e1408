// The Extended MAPI routines over mapi32's utility calls, which it exports by ordinal only.
#include "features/emailencryption/message/ExtendedMapi.h"
#include "core/base/PlainName.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/files/NarrowPath.h"
#include "core/files/Path.h"
#include "core/text/TextConversion.h"
#include "core/variants/VariantDatabase.h"
#include <mapicode.h>
#include <mapitags.h>
#include <mapiutil.h>
#include <shlwapi.h>
#include <cwchar>
#include <string>

namespace Velmorak::EmailEncryption {

namespace {

const char kMailBoundary[] = "----=_VelmorakEmbedded";

// Tags as the Extended MAPI headers define them; PR_BODY_HTML is newer than mingw's list.
const ULONG kBodyW = PROP_TAG(PT_UNICODE, 0x1000);
const ULONG kBodyA = PROP_TAG(PT_STRING8, 0x1000);
const ULONG kBodyHtmlA = PROP_TAG(PT_STRING8, 0x1013);
const ULONG kRtfCompressed = PROP_TAG(PT_BINARY, 0x1009);
const ULONG kAttachNum = PROP_TAG(PT_LONG, 0x0E21);
const ULONG kAttachMethod = PROP_TAG(PT_LONG, 0x3705);
const ULONG kAttachDataBin = PROP_TAG(PT_BINARY, 0x3701);
const ULONG kAttachLongFileNameW = PROP_TAG(PT_UNICODE, 0x3707);
const ULONG kAttachFileNameW = PROP_TAG(PT_UNICODE, 0x3704);
const ULONG kAttachLongFileNameA = PROP_TAG(PT_STRING8, 0x3707);
const ULONG kAttachFileNameA = PROP_TAG(PT_STRING8, 0x3704);
const ULONG kAttachDataObj = PROP_TAG(PT_OBJECT, 0x3701);
const ULONG kSubjectW = PROP_TAG(PT_UNICODE, 0x0037);
const ULONG kDisplayNameW = PROP_TAG(PT_UNICODE, 0x3001);
// IID_IMessage, {00020307-0000-0000-C000-000000000046}
const IID kIidMessage = {0x00020307, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const ULONG kAttachPathNameW = PROP_TAG(PT_UNICODE, 0x3708);
const ULONG kAttachLongPathNameW = PROP_TAG(PT_UNICODE, 0x370D);
const ULONG kAttachPathNameA = PROP_TAG(PT_STRING8, 0x3708);
const ULONG kAttachLongPathNameA = PROP_TAG(PT_STRING8, 0x370D);

const ULONG kStreamRead = 0;                          // OpenStreamOnFile: read
const ULONG kStreamCreate = STGM_CREATE | STGM_READWRITE; // 0x1002
const ULONG kAttachAccess = 16;                       // MAPI_BEST_ACCESS
const ULONG kKeepOpenReadWrite = 4;

TStrW SystemMapiPath()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return TStrW();
    return MakeSlashDirectoryPath(folder) + L"mapi32.dll";
}

template <class Function>
bool Resolve(HMODULE module, int ordinal, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
    return function != nullptr;
}

// Releases a COM pointer when it goes.
template <class Interface>
class TReleased {
public:
    TReleased() = default;
    ~TReleased()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    TReleased(const TReleased&) = delete;
    TReleased& operator=(const TReleased&) = delete;
    Interface* operator->() const { return m_pointer; }
    Interface* Get() const { return m_pointer; }
    Interface** Out() { return &m_pointer; }

private:
    Interface* m_pointer = nullptr;
};

bool FileExists(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The name under which the next file goes into the folder: its own, or the next free copy name.
TStrW FreeFileNameIn(const TStrW& folder, const TStrW& name)
{
    const int dot = name.ReverseFind(L'.');
    const TStrW extension = dot > 0 ? name.Mid(dot) : TStrW();
    TStrW title = dot > 0 ? name.Left(dot) : name;
    TStrW candidate = name;
    while (GetFileAttributesW(MakeBackslashPath(folder + candidate)) != INVALID_FILE_ATTRIBUTES) {
        title = MakeNextTitle(title);
        candidate = title + extension;
    }
    return candidate;
}

// Copies what is left of one stream into the other, as far as its size says; Read and Write
// rather than CopyTo, which not every file stream of mapi32 implements.
bool CopyStream(IStream* from, IStream* to)
{
    STATSTG stat = {};
    if (FAILED(from->Stat(&stat, STATFLAG_NONAME)))
        return false;
    ULONGLONG left = stat.cbSize.QuadPart;
    BYTE buffer[65536];
    while (left > 0) {
        ULONG read = 0, written = 0;
        const ULONG chunk = ULONG(left < sizeof(buffer) ? left : sizeof(buffer));
        if (FAILED(from->Read(buffer, chunk, &read)) || read == 0)
            return false;
        if (FAILED(to->Write(buffer, read, &written)) || written != read)
            return false;
        left -= read;
    }
    return true;
}

// A file stream keeps no transaction: its Commit may answer E_NOTIMPL, which is no failure.
bool Committed(IStream* stream)
{
    const HRESULT result = stream->Commit(STGC_DEFAULT);
    return SUCCEEDED(result) || result == E_NOTIMPL;
}

// Reads what is left of a stream to its end.
bool ReadToEnd(IStream* stream, std::string& bytes)
{
    BYTE buffer[65536];
    for (;;) {
        ULONG read = 0;
        const HRESULT result = stream->Read(buffer, sizeof(buffer), &read);
        if (FAILED(result))
            return false;
        if (read == 0)
            return true;
        bytes.append(reinterpret_cast<const char*>(buffer), read);
    }
}

// Copies the referenced file under the new name; false when it cannot be read or written.
bool CopyReferencedFile(const TStrW& from, const TStrW& to)
{
    const DWORD attributes = GetFileAttributesW(from);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           CopyFileW(from, MakeBackslashPath(to), TRUE) != FALSE;
}

const char kDigits64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 in lines of 76 characters, each ended by CRLF.
std::string Base64Lines(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned value = (unsigned(uint8_t(bytes[i])) << 16) |
                               (i + 1 < bytes.size() ? unsigned(uint8_t(bytes[i + 1])) << 8 : 0) |
                               (i + 2 < bytes.size() ? uint8_t(bytes[i + 2]) : 0);
        out += kDigits64[(value >> 18) & 63];
        out += kDigits64[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits64[(value >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits64[value & 63] : '=';
        if ((i / 3 + 1) % 19 == 0)
            out += "\r\n";
    }
    return out.empty() || out.back() == '\n' ? out : out + "\r\n";
}

std::string Utf8Of(const wchar_t* text)
{
    const TStrA utf8 = ToCodePage(text ? text : L"", CP_UTF8);
    return utf8.GetBuffer() ? std::string(utf8.GetBuffer(), size_t(utf8.GetLength())) : std::string();
}

// A header parameter's value as a quoted string of UTF-8 text (RFC 6532), without the
// characters a quoted string cannot hold.
std::string Quoted(const wchar_t* text)
{
    std::string out;
    for (char c : Utf8Of(text))
        if (c != '"' && c != '\\' && c != '\r' && c != '\n')
            out += c;
    return "\"" + out + "\"";
}

// Writes the bytes to a new file; false when it cannot be made or written whole.
bool WriteNewFile(const TStrW& path, const std::string& bytes)
{
    const HANDLE file = CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool whole = bytes.empty() || (WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                                         written == bytes.size());
    CloseHandle(file);
    if (!whole)
        (void)DeleteFileObject(path); // a partial copy is no attachment
    return whole;
}

struct CSaveContext {
    const CExtendedMapi* mapi;
    TStrW folder;
    TArray<ULONG>* saved;
    TStrW* refused;
};

struct CMailParts {
    const CExtendedMapi* mapi;
    std::string* mail;
};

// One attachment of an embedded message as a part of its .eml form: a file's data only.
int AddMailPart(void* context, IMessage*, IAttach* attachment, ULONG)
{
    auto* parts = static_cast<CMailParts*>(context);
    if (parts->mapi->GetAttachMethod(attachment) != ATTACH_BY_VALUE)
        return RESULT_NOT_SUPPORTED;
    std::string data;
    const int read = parts->mapi->ReadAttachmentData(attachment, data);
    if (read != RESULT_SUCCESS)
        return read;
    *parts->mail += "--" + std::string(kMailBoundary) +
                    "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n"
                    "Content-Disposition: attachment; filename=" +
                    Quoted(MakePlainAttachmentName(parts->mapi->GetAttachmentFileName(attachment))) + "\r\n\r\n" +
                    Base64Lines(data);
    return RESULT_SUCCESS;
}

} // namespace

int SaveAttachmentOf(const CExtendedMapi& mapi, IAttach* attachment, const TStrW& folder, TStrW& given)
{
    given = mapi.GetAttachmentFileName(attachment);
    const int method = mapi.GetAttachMethod(attachment);
    const TStrW referenced = method == ATTACH_BY_REFERENCE || method == ATTACH_BY_REF_RESOLVE ||
                                     method == ATTACH_BY_REF_ONLY
                                 ? mapi.GetAttachmentPathName(attachment)
                                 : TStrW();
    if (given.IsEmpty() && !referenced.IsEmpty())
        given = GetFileNameComponent(MakeSlashPath(referenced));
    if (given.IsEmpty() && method == ATTACH_EMBEDDED_MSG)
        given = mapi.GetDisplayName(attachment);
    TStrW plain = MakePlainAttachmentName(given);
    if (method == ATTACH_EMBEDDED_MSG && GetFileExtension(plain).ToLower() != L"eml")
        plain += L".eml"; // the form the package holds it in
    const TStrW name = FreeFileNameIn(folder, plain);
    if (given.IsEmpty())
        given = name;
    if (method == ATTACH_BY_VALUE)
        return mapi.SaveAttachmentToFile(attachment, folder + name);
    if (!referenced.IsEmpty())
        return CopyReferencedFile(referenced, folder + name) ? RESULT_SUCCESS : RESULT_FILE_READ_ERROR;
    if (method == ATTACH_EMBEDDED_MSG)
        return mapi.SaveEmbeddedMessage(attachment, folder + name);
    if (method == ATTACH_OLE)
        return mapi.SaveObjectData(attachment, folder + name);
    // a reference without a path, or a method of no known kind: nothing the package could hold
    return RESULT_NOT_SUPPORTED;
}

namespace {

int SaveOne(void* context, IMessage*, IAttach* attachment, ULONG number)
{
    auto* save = static_cast<CSaveContext*>(context);
    TStrW given;
    const int result = SaveAttachmentOf(*save->mapi, attachment, save->folder, given);
    if (result == RESULT_SUCCESS)
        save->saved->Add(number);
    else
        *save->refused = given;
    return result;
}

} // namespace

TStrW MakePlainAttachmentName(const wchar_t* name)
{
    std::wstring plain(name ? name : L"");
    const size_t separator = plain.find_last_of(L"\\/:");
    if (separator != std::wstring::npos)
        plain.erase(0, separator + 1);
    for (wchar_t& c : plain)
        if (c < 0x20 || wcschr(L"*?\"<>|", c))
            c = L'_';
    while (!plain.empty() && (plain.back() == L'.' || plain.back() == L' '))
        plain.pop_back();
    if (IsReservedDeviceName(plain.c_str(), int(plain.size())))
        plain.insert(0, 1, L'_');
    return IsPlainNameForm(plain.c_str(), int(plain.size())) ? TStrW(plain.c_str()) : TStrW(L"attachment");
}

int CExtendedMapi::Load()
{
    const int loaded = m_library.Load(SystemMapiPath());
    if (loaded != RESULT_SUCCESS)
        return loaded;
    const HMODULE module = m_library.Handle();
    const bool all = Resolve(module, 13, m_allocate) && Resolve(module, 17, m_free) &&
                     Resolve(module, 75, m_queryAllRows) && Resolve(module, 135, m_getOneProp) &&
                     Resolve(module, 136, m_setOneProp) && Resolve(module, 140, m_freeRows) &&
                     Resolve(module, 147, m_openStreamOnFile);
    return all ? RESULT_SUCCESS : RESULT_NOT_SUPPORTED;
}

int CExtendedMapi::ReadProperty(IMAPIProp* object, ULONG tag, std::string& bytes) const
{
    bytes.clear();
    LPSPropValue value = nullptr;
    if (SUCCEEDED(m_getOneProp(object, tag, &value)) && value && value->ulPropTag == tag) {
        if (PROP_TYPE(tag) == PT_UNICODE && value->Value.lpszW)
            bytes.assign(reinterpret_cast<const char*>(value->Value.lpszW), wcslen(value->Value.lpszW) * sizeof(wchar_t));
        else if (PROP_TYPE(tag) == PT_STRING8 && value->Value.lpszA)
            bytes.assign(value->Value.lpszA);
        else if (PROP_TYPE(tag) == PT_BINARY && value->Value.bin.lpb)
            bytes.assign(reinterpret_cast<const char*>(value->Value.bin.lpb), value->Value.bin.cb);
        m_free(value);
        return RESULT_SUCCESS;
    }
    if (value)
        m_free(value);
    // a store hands a value too large for a property only as a stream
    TReleased<IStream> stream;
    const HRESULT opened = object->OpenProperty(tag, &IID_IStream, 0, 0, reinterpret_cast<LPUNKNOWN*>(stream.Out()));
    if (opened == MAPI_E_NOT_FOUND)
        return RESULT_ITEM_NOTFOUND;
    if (FAILED(opened) || !stream.Get() || !ReadToEnd(stream.Get(), bytes)) {
        bytes.clear();
        return RESULT_FILE_READ_ERROR;
    }
    // a text stream may carry its terminator
    const size_t unit = PROP_TYPE(tag) == PT_UNICODE ? sizeof(wchar_t) : PROP_TYPE(tag) == PT_STRING8 ? 1 : 0;
    while (unit && bytes.size() >= unit && bytes.compare(bytes.size() - unit, unit, std::string(unit, '\0')) == 0)
        bytes.resize(bytes.size() - unit);
    return RESULT_SUCCESS;
}

int CExtendedMapi::GetMessageBody(IMessage* message, TStrW& body) const
{
    body.Empty();
    if (!message)
        return RESULT_PARAMETER_INVALID;
    int result = RESULT_ITEM_NOTFOUND;
    std::string bytes;
    for (ULONG tag : {kBodyW, kBodyA}) {
        const int read = ReadProperty(message, tag, bytes);
        if (read == RESULT_SUCCESS) {
            if (PROP_TYPE(tag) == PT_UNICODE)
                body = TStrW(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)).c_str());
            else
                body = TStrW(bytes.c_str()); // the ANSI code page's text
            SecureZeroMemory(&bytes[0], bytes.size());
            return RESULT_SUCCESS;
        }
        if (read != RESULT_ITEM_NOTFOUND)
            result = read;
    }
    // no body at all is an empty one; one that is there but cannot be read is no empty text
    return result == RESULT_ITEM_NOTFOUND ? RESULT_SUCCESS : result;
}

int CExtendedMapi::ForEachAttachment(IMessage* message, AttachmentCallback callback, void* context) const
{
    if (!message || !callback)
        return RESULT_PARAMETER_INVALID;
    TReleased<IMAPITable> table;
    if (FAILED(message->GetAttachmentTable(0, table.Out())) || !table.Get())
        return RESULT_ERROR;
    SizedSPropTagArray(1, columns) = {1, {kAttachNum}};
    LPSRowSet rows = nullptr;
    if (FAILED(m_queryAllRows(table.Get(), reinterpret_cast<LPSPropTagArray>(&columns), nullptr, nullptr, 0, &rows)))
        return RESULT_ERROR;
    int result = RESULT_SUCCESS;
    for (ULONG i = 0; rows && i < rows->cRows && result == RESULT_SUCCESS; ++i) {
        const SRow& row = rows->aRow[i];
        if (row.cValues < 1 || !row.lpProps || row.lpProps[0].ulPropTag != kAttachNum)
            continue;
        const ULONG number = ULONG(row.lpProps[0].Value.l);
        TReleased<IAttach> attachment;
        if (FAILED(message->OpenAttach(number, nullptr, kAttachAccess, attachment.Out())) || !attachment.Get()) {
            result = RESULT_ERROR;
            break;
        }
        result = callback(context, message, attachment.Get(), number);
    }
    if (rows)
        m_freeRows(rows);
    return result;
}

int CExtendedMapi::GetAttachMethod(IAttach* attachment) const
{
    LPSPropValue value = nullptr;
    int method = -1;
    if (attachment && SUCCEEDED(m_getOneProp(attachment, kAttachMethod, &value)) && value)
        method = int(value->Value.l);
    if (value)
        m_free(value);
    return method;
}

TStrW CExtendedMapi::GetAttachmentFileName(IAttach* attachment) const
{
    if (!attachment)
        return TStrW();
    for (ULONG tag : {kAttachLongFileNameW, kAttachFileNameW, kAttachLongFileNameA, kAttachFileNameA}) {
        LPSPropValue value = nullptr;
        if (SUCCEEDED(m_getOneProp(attachment, tag, &value)) && value) {
            TStrW name = PROP_TYPE(tag) == PT_UNICODE ? TStrW(value->Value.lpszW ? value->Value.lpszW : L"")
                                                      : TStrW(value->Value.lpszA ? value->Value.lpszA : "");
            m_free(value);
            return name;
        }
        if (value)
            m_free(value);
    }
    return TStrW();
}

TStrW CExtendedMapi::GetDisplayName(IAttach* attachment) const
{
    std::string bytes;
    if (!attachment || ReadProperty(attachment, kDisplayNameW, bytes) != RESULT_SUCCESS)
        return TStrW();
    return TStrW(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)).c_str());
}

int CExtendedMapi::ReadAttachmentData(IAttach* attachment, std::string& data) const
{
    const int read = attachment ? ReadProperty(attachment, kAttachDataBin, data) : RESULT_PARAMETER_INVALID;
    return read == RESULT_ITEM_NOTFOUND ? RESULT_FILE_READ_ERROR : read;
}

int CExtendedMapi::SaveEmbeddedMessage(IAttach* attachment, const wchar_t* path) const
{
    TReleased<IMessage> inner;
    if (FAILED(attachment->OpenProperty(kAttachDataObj, &kIidMessage, 0, 0, reinterpret_cast<LPUNKNOWN*>(inner.Out()))) ||
        !inner.Get())
        return RESULT_NOT_SUPPORTED;
    TStrW body;
    int result = GetMessageBody(inner.Get(), body);
    if (result != RESULT_SUCCESS)
        return result;
    std::string subject;
    if (ReadProperty(inner.Get(), kSubjectW, subject) == RESULT_SUCCESS)
        subject = Utf8Of(std::wstring(reinterpret_cast<const wchar_t*>(subject.data()), subject.size() / sizeof(wchar_t)).c_str());
    // the message as a mail of its own: its subject, its text and its files (RFC 6532 headers)
    std::string mail = "Subject: " + subject + "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"" +
                       kMailBoundary + "\"\r\n\r\n--" + kMailBoundary +
                       "\r\nContent-Type: text/plain; charset=\"utf-8\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                       Base64Lines(Utf8Of(body));
    CMailParts parts{this, &mail};
    result = ForEachAttachment(inner.Get(), &AddMailPart, &parts);
    if (result != RESULT_SUCCESS)
        return result;
    mail += "--" + std::string(kMailBoundary) + "--\r\n";
    const bool written = WriteNewFile(MakeSlashPath(path), mail);
    SecureZeroMemory(&mail[0], mail.size());
    return written ? RESULT_SUCCESS : RESULT_FILE_WRITE_ERROR;
}

int CExtendedMapi::SaveObjectData(IAttach* attachment, const wchar_t* path) const
{
    TReleased<IStream> data;
    if (FAILED(attachment->OpenProperty(kAttachDataObj, &IID_IStream, 0, 0, reinterpret_cast<LPUNKNOWN*>(data.Out()))) ||
        !data.Get())
        return RESULT_NOT_SUPPORTED; // an object held only as storage
    std::string bytes;
    if (!ReadToEnd(data.Get(), bytes))
        return RESULT_FILE_READ_ERROR;
    const bool written = WriteNewFile(MakeSlashPath(path), bytes);
    SecureZeroMemory(&bytes[0], bytes.size());
    return written ? RESULT_SUCCESS : RESULT_FILE_WRITE_ERROR;
}

TStrW CExtendedMapi::GetAttachmentPathName(IAttach* attachment) const
{
    if (!attachment)
        return TStrW();
    for (ULONG tag : {kAttachLongPathNameW, kAttachPathNameW, kAttachLongPathNameA, kAttachPathNameA}) {
        std::string bytes;
        if (ReadProperty(attachment, tag, bytes) != RESULT_SUCCESS || bytes.empty())
            continue;
        if (PROP_TYPE(tag) == PT_UNICODE)
            return TStrW(std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t)).c_str());
        return TStrW(bytes.c_str());
    }
    return TStrW();
}

bool CExtendedMapi::StreamPath(const wchar_t* path, TStrA& narrow)
{
    return ConvertToExactAnsi(MakeBackslashPath(path), narrow) && narrow.GetLength() < MAX_PATH;
}

int CExtendedMapi::SaveAttachmentToFile(IAttach* attachment, const wchar_t* path) const
{
    if (!attachment || !IsFilePath(path))
        return RESULT_PARAMETER_INVALID;
    const TStrW target = MakeSlashPath(path);
    const TStrW folder = GetFileObjectPathComponent(target);
    if (GetFileAttributesW(MakeBackslashPath(folder)) == INVALID_FILE_ATTRIBUTES) {
        const int made = CreateDirectoryTree(folder);
        if (made != RESULT_SUCCESS)
            return made;
    }
    // mapi32 opens files by 8-bit paths: a name the code page cannot hold is written under a
    // plain one in the folder's short form first and renamed afterwards
    TStrW written = target;
    TStrA narrow;
    if (!StreamPath(target, narrow)) {
        const TStrW shortFolder = MakeSlashDirectoryPath(GetShortPathForm(folder));
        written = FreeFileNameIn(shortFolder, L"attachment.tmp");
        written = shortFolder + written;
        if (!StreamPath(written, narrow))
            return RESULT_PARAMETER_INVALID;
    }
    TReleased<IStream> data;
    if (FAILED(attachment->OpenProperty(kAttachDataBin, &IID_IStream, 0, 0, reinterpret_cast<LPUNKNOWN*>(data.Out()))) ||
        !data.Get())
        return RESULT_ERROR;
    bool copied = false;
    {
        TReleased<IStream> file;
        if (FAILED(m_openStreamOnFile(m_allocate, m_free, kStreamCreate, const_cast<LPSTR>(narrow.GetBuffer()), nullptr, file.Out())) ||
            !file.Get())
            return RESULT_ERROR;
        copied = CopyStream(data.Get(), file.Get()) && Committed(file.Get());
    }
    if (copied && written != target)
        copied = MoveFileW(MakeBackslashPath(written), MakeBackslashPath(target)) != FALSE;
    if (!copied) {
        (void)DeleteFileObject(written); // a partial copy is no attachment
        return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

int CExtendedMapi::SaveAttachmentsToFolder(IMessage* message, const wchar_t* folder, TArray<ULONG>& saved,
                                           TStrW& refused) const
{
    refused.Empty();
    if (!message || !IsFolderPath(folder))
        return RESULT_PARAMETER_INVALID;
    if (GetFileAttributesW(MakeBackslashPath(folder)) == INVALID_FILE_ATTRIBUTES) {
        const int made = CreateDirectoryTree(folder);
        if (made != RESULT_SUCCESS)
            return made;
    }
    CSaveContext context{this, MakeSlashDirectoryPath(folder), &saved, &refused};
    return ForEachAttachment(message, &SaveOne, &context);
}

int CExtendedMapi::RemoveAttachments(IMessage* message, const TArray<ULONG>& numbers) const
{
    if (!message)
        return RESULT_PARAMETER_INVALID;
    for (int i = 0; i < numbers.GetCount(); ++i)
        if (FAILED(message->DeleteAttach(numbers[i], 0, nullptr, 0)))
            return RESULT_ERROR;
    return RESULT_SUCCESS;
}

int CExtendedMapi::AddFileAttachment(IMessage* message, const wchar_t* path, const wchar_t* displayName,
                                     ULONG* added) const
{
    if (!message || !displayName)
        return RESULT_PARAMETER_INVALID;
    if (!FileExists(path))
        return RESULT_FILE_NOTFOUND;
    const TStrW display(displayName);
    const int dot = display.ReverseFind(L'.');
    const TStrW title = dot >= 0 ? display.Left(dot) : display;
    const TStrW shortName = title.Left(8) + (dot >= 0 ? display.Mid(dot) : TStrW());
    TStrA narrowPath;
    if (!StreamPath(path, narrowPath) && !StreamPath(GetShortPathForm(path), narrowPath))
        return RESULT_PARAMETER_INVALID;

    ULONG number = 0;
    TReleased<IAttach> attachment;
    if (FAILED(message->CreateAttach(nullptr, 0, &number, attachment.Out())) || !attachment.Get())
        return RESULT_ERROR;
    const TStrA shortA(shortName), longA(display);
    SPropValue values[3] = {};
    values[0].ulPropTag = kAttachMethod;
    values[0].Value.l = ATTACH_BY_VALUE;
    values[1].ulPropTag = kAttachFileNameA;
    values[1].Value.lpszA = const_cast<LPSTR>(shortA.GetBuffer());
    values[2].ulPropTag = kAttachLongFileNameA;
    values[2].Value.lpszA = const_cast<LPSTR>(longA.GetBuffer());
    for (SPropValue& value : values)
        if (FAILED(m_setOneProp(attachment.Get(), &value)))
            return RESULT_ERROR;
    {
        TReleased<IStream> data, file;
        if (FAILED(attachment->OpenProperty(kAttachDataBin, &IID_IStream, 0, MAPI_CREATE | MAPI_MODIFY,
                                            reinterpret_cast<LPUNKNOWN*>(data.Out()))) ||
            !data.Get())
            return RESULT_ERROR;
        // Wine's mapi32 opens every file stream as if to create it, which an existing file
        // refuses: then the shell's read-only stream on the same file
        if ((FAILED(m_openStreamOnFile(m_allocate, m_free, kStreamRead, const_cast<LPSTR>(narrowPath.GetBuffer()),
                                       nullptr, file.Out())) ||
             !file.Get()) &&
            FAILED(SHCreateStreamOnFileEx(MakeBackslashPath(path), STGM_READ | STGM_SHARE_DENY_WRITE, 0, FALSE, nullptr,
                                          file.Out())))
            return RESULT_ERROR;
        if (!file.Get())
            return RESULT_ERROR;
        if (!CopyStream(file.Get(), data.Get()) || !Committed(data.Get()))
            return RESULT_ERROR;
    }
    // until saved the new attachment is not part of the message
    if (FAILED(attachment->SaveChanges(kKeepOpenReadWrite)))
        return RESULT_ERROR;
    if (added)
        *added = number;
    return RESULT_SUCCESS;
}

int CExtendedMapi::SetText8(IMessage* message, ULONG tag, const char* text) const
{
    SPropValue value = {};
    value.ulPropTag = tag;
    value.Value.lpszA = const_cast<LPSTR>(text);
    return SUCCEEDED(m_setOneProp(message, &value)) ? RESULT_SUCCESS : RESULT_ERROR;
}

int CExtendedMapi::SetMessageBody(IMessage* message, const wchar_t* text) const
{
    if (!message)
        return RESULT_PARAMETER_INVALID;
    // What the bodies were, to be put back when the store refuses a change: the formatted body
    // would otherwise keep the old text beside the new plain one.
    std::string rtf, html, plain;
    const int hasRtf = ReadProperty(message, kRtfCompressed, rtf);
    const int hasHtml = ReadProperty(message, kBodyHtmlA, html);
    const int hasPlain = ReadProperty(message, kBodyW, plain);
    for (int read : {hasRtf, hasHtml, hasPlain})
        if (read != RESULT_SUCCESS && read != RESULT_ITEM_NOTFOUND)
            return read;

    // each change is tried only after the one before it succeeded; a tried one may have taken
    // part of its effect, so every tried one is put back
    bool rtfTried = false, htmlTried = false, plainTried = false;
    int result = RESULT_SUCCESS;
    if (hasRtf == RESULT_SUCCESS) {
        rtfTried = true;
        SizedSPropTagArray(1, tags) = {1, {kRtfCompressed}};
        LPSPropProblemArray problems = nullptr;
        if (FAILED(message->DeleteProps(reinterpret_cast<LPSPropTagArray>(&tags), &problems)) ||
            (problems && problems->cProblem))
            result = RESULT_ERROR;
        if (problems)
            m_free(problems);
    }
    if (result == RESULT_SUCCESS && hasHtml == RESULT_SUCCESS) {
        htmlTried = true;
        result = SetText8(message, kBodyHtmlA, "");
    }
    const TStrA body(text ? text : L"");
    if (result == RESULT_SUCCESS) {
        plainTried = true;
        result = SetText8(message, kBodyA, body.GetBuffer() ? body.GetBuffer() : "");
    }
    if (result == RESULT_SUCCESS)
        return RESULT_SUCCESS;

    if (plainTried && hasPlain == RESULT_SUCCESS) {
        plain.append(sizeof(wchar_t), '\0');
        SPropValue value = {};
        value.ulPropTag = kBodyW;
        value.Value.lpszW = reinterpret_cast<LPWSTR>(&plain[0]);
        (void)m_setOneProp(message, &value); // best effort: the refusal is the answer
    }
    if (htmlTried)
        (void)SetText8(message, kBodyHtmlA, html.c_str()); // best effort: the refusal is the answer
    if (rtfTried) {
        SPropValue value = {};
        value.ulPropTag = kRtfCompressed;
        value.Value.bin.cb = ULONG(rtf.size());
        value.Value.bin.lpb = reinterpret_cast<LPBYTE>(rtf.empty() ? nullptr : &rtf[0]);
        (void)m_setOneProp(message, &value); // best effort: the refusal is the answer
    }
    return result;
}

} // namespace Velmorak::EmailEncryption

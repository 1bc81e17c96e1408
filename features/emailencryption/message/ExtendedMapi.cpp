// The Extended MAPI routines over mapi32's utility calls, which it exports by ordinal only.
#include "features/emailencryption/message/ExtendedMapi.h"
#include "core/base/PlainName.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/files/NarrowPath.h"
#include "core/files/Path.h"
#include "core/variants/VariantDatabase.h"
#include <mapicode.h>
#include <mapitags.h>
#include <mapiutil.h>
#include <shlwapi.h>
#include <cwchar>
#include <string>

namespace Velmorak::EmailEncryption {

namespace {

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

const ULONG kStreamRead = 0;                          // OpenStreamOnFile: read
const ULONG kStreamCreate = STGM_CREATE | STGM_READWRITE; // 0x1002
const ULONG kRtfSyncBodyChanged = 2;                  // RTF_SYNC_BODY_CHANGED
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

struct CSaveContext {
    const CExtendedMapi* mapi;
    TStrW folder;
    TArray<ULONG>* saved;
};

int SaveOne(void* context, IMessage*, IAttach* attachment, ULONG number)
{
    auto* save = static_cast<CSaveContext*>(context);
    const TStrW name = FreeFileNameIn(save->folder, MakePlainAttachmentName(save->mapi->GetAttachmentFileName(attachment)));
    const int result = save->mapi->SaveAttachmentToFile(attachment, save->folder + name);
    if (result == RESULT_SUCCESS)
        save->saved->Add(number);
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
                     Resolve(module, 147, m_openStreamOnFile) && Resolve(module, 183, m_rtfSync);
    return all ? RESULT_SUCCESS : RESULT_NOT_SUPPORTED;
}

TStrW CExtendedMapi::GetMessageBody(IMessage* message) const
{
    if (!message)
        return TStrW();
    LPSPropValue value = nullptr;
    TStrW body;
    if (SUCCEEDED(m_getOneProp(message, kBodyW, &value)) && value) {
        body = value->Value.lpszW ? value->Value.lpszW : L"";
    } else {
        if (value)
            m_free(value);
        value = nullptr;
        if (SUCCEEDED(m_getOneProp(message, kBodyA, &value)) && value && value->Value.lpszA)
            body = TStrW(value->Value.lpszA); // the ANSI code page's text
    }
    if (value)
        m_free(value);
    return body;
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
        if (GetAttachMethod(attachment.Get()) == ATTACH_BY_VALUE)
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

int CExtendedMapi::SaveAttachmentsToFolder(IMessage* message, const wchar_t* folder, TArray<ULONG>& saved) const
{
    if (!message || !IsFolderPath(folder))
        return RESULT_PARAMETER_INVALID;
    if (GetFileAttributesW(MakeBackslashPath(folder)) == INVALID_FILE_ATTRIBUTES) {
        const int made = CreateDirectoryTree(folder);
        if (made != RESULT_SUCCESS)
            return made;
    }
    CSaveContext context{this, MakeSlashDirectoryPath(folder), &saved};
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

int CExtendedMapi::SetText8(IMessage* message, ULONG tag, const char* text, bool syncRtf) const
{
    SPropValue value = {};
    value.ulPropTag = tag;
    value.Value.lpszA = const_cast<LPSTR>(text);
    if (FAILED(m_setOneProp(message, &value)))
        return RESULT_ERROR;
    BOOL updated = FALSE;
    if (syncRtf)
        (void)m_rtfSync(message, kRtfSyncBodyChanged, &updated); // the plain body is set either way
    return RESULT_SUCCESS;
}

int CExtendedMapi::SetMessageBody(IMessage* message, const wchar_t* text) const
{
    if (!message)
        return RESULT_PARAMETER_INVALID;
    // Only an RTF body can disagree with the new plain one; a message without one has nothing
    // to bring in line (and Wine's mapi32 has no RTFSync at all).
    LPSPropValue rtf = nullptr;
    const bool syncRtf = SUCCEEDED(m_getOneProp(message, kRtfCompressed, &rtf)) && rtf;
    if (rtf)
        m_free(rtf);
    const TStrA body(text ? text : L"");
    int result = SetText8(message, kBodyHtmlA, "", syncRtf);
    if (result == RESULT_SUCCESS)
        result = SetText8(message, kBodyA, "", syncRtf);
    if (result == RESULT_SUCCESS)
        result = SetText8(message, kBodyA, body.GetBuffer() ? body.GetBuffer() : "", syncRtf);
    return result;
}

} // namespace Velmorak::EmailEncryption

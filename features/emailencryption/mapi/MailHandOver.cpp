// Simple MAPI's MAPISendMail and MAPISendDocuments, loaded for each hand-over and freed right
// after it.
#include "features/emailencryption/mapi/MailHandOver.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/files/FileQuery.h"
#include "core/files/NarrowPath.h"
#include "core/files/Path.h"
#include "core/registry/DeveloperConfig.h"
#include "core/resources/Language.h"
#include "core/system/Library.h"
#include <windows.h>
#include <mapi.h>
#include <memory>
#include <vector>

namespace Velmorak::EmailEncryption {

namespace {

// ULONG FAR PASCAL MAPISendDocuments(ULONG_PTR ulUIParam, LPSTR lpszDelimChar, LPSTR lpszFilePaths,
//                                    LPSTR lpszFileNames, ULONG ulReserved)
using SendDocumentsFn = ULONG(WINAPI*)(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG);

// An ANSI text (as the code page converts it) that is zero-filled before its memory goes.
class CWipedAnsi {
public:
    explicit CWipedAnsi(const wchar_t* text, UINT codePage = CP_ACP)
        : m_text(size_t(Size(text, codePage)))
    {
        if (m_text.Get())
            WideCharToMultiByte(codePage, 0, text, -1, m_text.Get(), int(m_text.Size()), nullptr, nullptr);
    }
    char* Get() { return m_text.Get(); }

private:
    static int Size(const wchar_t* text, UINT codePage)
    {
        const int size = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
        return size > 0 ? size : 1;
    }
    CWipedBuffer<char> m_text;
};

// The system folder's copy, never one found by the search order: the program's folder or the
// current folder (Explorer's, when the shell extension calls) could hold another "mapi32.dll".
TStrW SystemMapiPath()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return TStrW();
    return MakeSlashDirectoryPath(folder) + L"mapi32.dll";
}

// An exact ANSI text in a buffer sized to it, zero-filled before its memory goes.
class CExactAnsi {
public:
    explicit CExactAnsi(const TStrA& text) : m_text(size_t(text.GetLength()) + 1)
    {
        if (m_text.Get() && text.GetBuffer())
            CopyMemory(m_text.Get(), text.GetBuffer(), size_t(text.GetLength()));
    }
    char* Get() { return m_text.Get(); }

private:
    CWipedBuffer<char> m_text;
};

// The first units of the text, without cutting a surrogate pair apart.
TStrW CutText(const wchar_t* text, int units)
{
    TStrW whole(text ? text : L"");
    if (whole.GetLength() <= units)
        return whole;
    if (units > 0 && IS_HIGH_SURROGATE(whole.GetBuffer()[units - 1]))
        --units;
    return whole.Left(units);
}

// The subject goes over cut, as clients of the interface expect; the body as long as a note may be.
constexpr int MAX_SUBJECT = 256;
constexpr int MAX_NOTE = 65535;

// One attachment: the path with '\' and the file's name, both exact in the ANSI code page.
struct CAttachment {
    std::unique_ptr<CExactAnsi> path, name;
};

// The exact ANSI form of the file's path and name; for a path without one, its short form
// (whose characters the code page holds). False when neither form has one.
bool MakeAttachment(const TStrW& file, CAttachment& attachment)
{
    TStrW path = MakeBackslashPath(file);
    TStrA narrowPath, narrowName;
    if (!ConvertToExactAnsi(path, narrowPath) ||
        !ConvertToExactAnsi(GetFileNameComponent(MakeSlashPath(path)), narrowName)) {
        const DWORD length = GetShortPathNameW(path, nullptr, 0);
        if (length == 0)
            return false;
        CWipedBuffer<wchar_t> shortPath(length + 1);
        if (!shortPath.Get() || GetShortPathNameW(path, shortPath.Get(), length + 1) == 0)
            return false;
        path = shortPath.Get();
        if (!ConvertToExactAnsi(path, narrowPath) ||
            !ConvertToExactAnsi(GetFileNameComponent(MakeSlashPath(path)), narrowName))
            return false;
    }
    attachment.path.reset(new CExactAnsi(narrowPath));
    attachment.name.reset(new CExactAnsi(narrowName));
    return attachment.path->Get() && attachment.name->Get();
}

// ULONG FAR PASCAL MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage,
//                               FLAGS flFlags, ULONG ulReserved)
using SendMailFn = ULONG(WINAPI*)(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG);

} // namespace

bool IsSimpleMapiInstalled()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows Messaging Subsystem", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return false;
    wchar_t value[8] = {};
    DWORD type = 0, size = sizeof(value) - sizeof(wchar_t);
    const LONG read = RegQueryValueExW(key, L"MAPI", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && lstrcmpW(value, L"1") == 0;
}

bool IsValidEmailAddress(const wchar_t* address)
{
    const TStrW text(address ? address : L"");
    if (text.GetLength() < 8 || text.Find(L" ") >= 0)
        return false;
    const int at = text.Find(L"@");
    return at >= 0 && text.ReverseFind(L'.') > at;
}

int SimpleMapiSendMail(const TArray<TStrW>* to, const TArray<TStrW>* cc, const TArray<TStrW>* bcc,
                       const wchar_t* subject, const wchar_t* body, const TArray<TStrW>* files)
{
    if (!IsSimpleMapiInstalled())
        return RESULT_NOT_SUPPORTED;
    CLibrary mapi;
    const TStrW library = SystemMapiPath();
    if (library.IsEmpty() || mapi.Load(library) != RESULT_SUCCESS)
        return RESULT_DLL_LOAD_FAILED;
    auto send = reinterpret_cast<SendMailFn>(reinterpret_cast<void*>(GetProcAddress(mapi.Handle(), "MAPISendMail")));
    if (!send)
        return RESULT_NOT_SUPPORTED;

    // recipients in the order To, CC, BCC, each class in its list's order
    std::vector<std::unique_ptr<CWipedAnsi>> names, addresses;
    std::vector<ULONG> classes;
    const TArray<TStrW>* lists[] = {to, cc, bcc};
    for (ULONG recipClass = MAPI_TO; recipClass <= MAPI_BCC; ++recipClass) {
        const TArray<TStrW>* list = lists[recipClass - MAPI_TO];
        for (int i = 0; list && i < list->GetCount(); ++i) {
            if (!IsValidEmailAddress((*list)[i]))
                continue;
            names.emplace_back(new CWipedAnsi((*list)[i]));
            addresses.emplace_back(new CWipedAnsi(TStrW(L"SMTP:") + (*list)[i]));
            classes.push_back(recipClass);
        }
    }
    std::vector<MapiRecipDesc> recips(classes.size());
    for (size_t i = 0; i < classes.size(); ++i) {
        recips[i].ulRecipClass = classes[i];
        recips[i].lpszName = names[i]->Get();
        recips[i].lpszAddress = addresses[i]->Get();
    }

    // attachments: each existing file once
    std::vector<CAttachment> attachments;
    if (files) {
        TArray<TStrW> kept;
        for (int i = 0; i < files->GetCount(); ++i) {
            const TStrW path = MakeBackslashPath((*files)[i]);
            bool repeated = false;
            for (int j = 0; j < kept.GetCount() && !repeated; ++j)
                repeated = lstrcmpiW(kept[j], path) == 0;
            if (!repeated)
                kept.Add(path);
        }
        for (int i = 0; i < kept.GetCount(); ++i) {
            if (!IsFile(kept[i]))
                continue;
            // a file the client cannot be given is no reason to send the mail without it
            CAttachment attachment;
            if (!MakeAttachment(kept[i], attachment))
                return RESULT_FILE_OPEN_ERROR;
            attachments.push_back(std::move(attachment));
        }
    }
    std::vector<MapiFileDesc> fileDescs(attachments.size());
    for (size_t i = 0; i < attachments.size(); ++i) {
        fileDescs[i].nPosition = ULONG(-1);
        fileDescs[i].lpszPathName = attachments[i].path->Get();
        fileDescs[i].lpszFileName = attachments[i].name->Get();
    }

    CWipedAnsi subjectText(CutText(subject, MAX_SUBJECT));
    const TStrW language = GetCurrentLanguage();
    const UINT bodyPage = GetCodePageFromLanguage(language);
    CWipedAnsi bodyText(CutText(body, MAX_NOTE), bodyPage ? bodyPage : CP_ACP);
    // for a developer chasing a garbled body: what the client will get, in which code page
    ShowInternalMessage(L"%ls\n%hs", language.GetBuffer() ? language.GetBuffer() : L"",
                        bodyText.Get() ? bodyText.Get() : "");

    MapiMessage message = {};
    message.lpszSubject = subjectText.Get();
    message.lpszNoteText = bodyText.Get();
    message.nRecipCount = ULONG(recips.size());
    message.lpRecips = recips.empty() ? nullptr : recips.data();
    message.nFileCount = ULONG(fileDescs.size());
    message.lpFiles = files && !fileDescs.empty() ? fileDescs.data() : nullptr;
    const ULONG answer = send(0, 0, &message, MAPI_DIALOG, 0);
    if (answer == SUCCESS_SUCCESS)
        return RESULT_SUCCESS;
    return answer == MAPI_USER_ABORT ? RESULT_USER_CANCELED : RESULT_ERROR;
}

int SendMailWithAttachment(const wchar_t* to, const wchar_t* subject, const wchar_t* body, const wchar_t* path)
{
    TArray<TStrW> recipients;
    recipients.Add(TStrW(to ? to : L""));
    TArray<TStrW> files;
    const bool attach = path && *path;
    if (attach)
        files.Add(TStrW(path));
    return SimpleMapiSendMail(&recipients, nullptr, nullptr, subject, body, attach ? &files : nullptr);
}

int SendFileByMail(const wchar_t* path)
{
    if (!path || !IsFile(path))
        return RESULT_FILE_NOTFOUND;
    const TStrW backslashed = MakeBackslashPath(path);
    CWipedAnsi fullPath(backslashed);
    CWipedAnsi name(GetFileNameComponent(MakeSlashPath(path)));
    if (!fullPath.Get() || !name.Get())
        return RESULT_ERROR;
    if (!IsSimpleMapiInstalled())
        return RESULT_NOT_SUPPORTED;
    CLibrary mapi;
    const TStrW library = SystemMapiPath();
    if (library.IsEmpty() || mapi.Load(library) != RESULT_SUCCESS)
        return RESULT_DLL_LOAD_FAILED;
    auto send = reinterpret_cast<SendDocumentsFn>(
        reinterpret_cast<void*>(GetProcAddress(mapi.Handle(), "MAPISendDocuments")));
    if (!send)
        return RESULT_NOT_SUPPORTED;
    char delimiter[] = ";";
    const ULONG answer = send(0, delimiter, fullPath.Get(), name.Get(), 0);
    if (answer == 0)
        return RESULT_SUCCESS;
    return answer == 1 ? RESULT_USER_CANCELED : RESULT_ERROR;
}

} // namespace Velmorak::EmailEncryption

// The working copy: open, add, remove, extract, save (with a trial for carriers) and close.
#include "features/filemanager/core/FileManCore.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/system/KernelHandle.h"
#include "core/text/FormatChecked.h"
#include "core/text/TextConversion.h"
#include "crypto/base/ProgressScope.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/fileops/Shredder.h"
#include "crypto/format/EncryptedFile.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/items/ShellPaths.h"
#include <cstring>
#include <vector>
#include <windows.h>

namespace Velmorak {
namespace FileManager {

using Encryption::QALT;

namespace {

const uint32_t kCopyStopAtFirstFailure = 0;

bool FolderHasEntries(const TStrW& folder)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder + L"*"), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    do {
        found = wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0;
    } while (!found && FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

// Whether the folder path (final '/') lies in or is the folder, without regard to case.
bool IsWithin(const TStrW& path, const TStrW& folder)
{
    return !folder.IsEmpty() && path.GetLength() >= folder.GetLength() &&
           CompareNoCase(path.Left(folder.GetLength()), folder) == 0;
}

// The long form of a folder path (final '/').
TStrW LongFolderPath(const TStrW& folder)
{
    return MakeSlashDirectoryPath(GetLongPath(RemoveTrailingSlash(folder)));
}

TStrW LastComponent(const TStrW& path)
{
    return GetFileObjectNameComponent(path);
}

int KindOf(const TStrW& path)
{
    CFileManItem item;
    item.SetPath(path);
    return item.kind;
}

} // namespace

// Counts an operation on the stack for as long as it runs.
class CRunningOperation {
public:
    explicit CRunningOperation(CFileManCore& core) : m_core(core) { ++m_core.m_running; }
    ~CRunningOperation()
    {
        if (--m_core.m_running == 0)
            m_core.OnOperationEnded();
    }
    CRunningOperation(const CRunningOperation&) = delete;
    CRunningOperation& operator=(const CRunningOperation&) = delete;

private:
    CFileManCore& m_core;
};

CFileManCore::CFileManCore()
{
    m_progress.Attach(CBFXCONTEXT(nullptr, reinterpret_cast<uintptr_t>(&m_progress),
                                  reinterpret_cast<uintptr_t>(static_cast<CFileManCore*>(this))));
    Reset(true);
}

CFileManCore::~CFileManCore()
{
    Reset(false);
}

void CFileManCore::Reset(bool newFileObject)
{
    StopMonitor();
    // A core that goes with its container still open (its owner went without a close) must not
    // leave the plain content behind; no owner hook is reached from here, so no progress.
    if (m_file && m_file->IsOpen())
        (void)m_file->Close(nullptr);   // what cannot be shredded now nobody can reach any more
    m_file.reset(newFileObject ? new QALT() : nullptr);
    m_containerPath.Empty();
    m_state = FM_STATE_CLOSED;
    m_removalScheme = 0;
    m_currentFolder = L"/";
    m_addedSources.RemoveAll();
    m_addedItems.RemoveAll();
}

void CFileManCore::StartMonitor()
{
    const TStrW work = GetWorkFolder();
    if (!work.IsEmpty() && IsDirectory(work))
        (void)CFolderMon::Start(work, &m_changed, kFolderMonFilter, 1, L"");   // without it, the digest still finds changes
}

bool CFileManCore::PauseMonitor()
{
    const bool watched = IsRunning();
    StopMonitor();
    return watched;
}

void CFileManCore::ResumeMonitor(bool watched, bool changed)
{
    if (!watched || IsClosed())
        return;
    StartMonitor();   // clears the changed flag: set again below
    if (changed) {
        m_changed = 1;
        OnFolderChanged();
    }
}

// Each of count items gets an equal part of the scale; the whole scale when the part is 0.
int CFileManCore::StepWeight(int count) const
{
    const int weight = count > 0 ? m_progress.GetScale() / count : 0;
    return weight ? weight : m_progress.GetScale();
}

bool CFileManCore::IsClosed() const
{
    return m_state == FM_STATE_CLOSED || !IsDirectory(GetWorkFolder());
}

bool CFileManCore::IsModified()
{
    return m_file && !IsClosed() && (m_changed || m_file->IsModified(nullptr));
}

TStrW CFileManCore::GetWorkFolder(bool longForm) const
{
    if (!m_file)
        return TStrW();
    const TStrW folder = MakeSlashDirectoryPath(m_file->GetWorkFolder());
    return longForm && !folder.IsEmpty() ? MakeSlashDirectoryPath(GetLongPath(folder)) : folder;
}

bool CFileManCore::WorkFolderHasFiles() const
{
    const TStrW folder = GetWorkFolder();
    return !folder.IsEmpty() && FolderHasEntries(folder);
}

int CFileManCore::SetContainerPassword(const CPassword& password)
{
    return m_file ? m_file->SetPassword(password) : RESULT_WRONG_MODE;
}

CPassword CFileManCore::GetContainerPassword() const
{
    return m_file ? m_file->GetPassword() : CPassword();
}

int CFileManCore::GetAddedSources(TArray<TStrW>& sources) const
{
    sources = m_addedSources;
    return sources.GetCount();
}

namespace {

// Whether two files hold the same bytes.
bool SameContent(const TStrW& first, const TStrW& second)
{
    if (!IsFile(first) || !IsFile(second) || GetFileSizeByPath(first) != GetFileSizeByPath(second))
        return false;
    const uint32_t flags = FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_SHARE_WRITE | FILE_OPEN_OPEN_EXISTING;
    CFile a;
    CFile b;
    if (!a.Open(MakeBackslashPath(first), flags) || !b.Open(MakeBackslashPath(second), flags))
        return false;
    std::vector<uint8_t> bufferA(64 * 1024);
    std::vector<uint8_t> bufferB(bufferA.size());
    for (;;) {
        DWORD readA = 0;
        DWORD readB = 0;
        if (!a.Read(bufferA.data(), DWORD(bufferA.size()), &readA, nullptr) ||
            !b.Read(bufferB.data(), DWORD(bufferB.size()), &readB, nullptr) || readA != readB)
            return false;
        if (readA == 0)
            return true;
        if (memcmp(bufferA.data(), bufferB.data(), readA) != 0)
            return false;
    }
}

// A walk over an added folder: which of its files have an unchanged copy below the copy folder.
struct CStoredWalk {
    TStrW source;
    TStrW copy;
    TArray<TStrW> stored;
    bool all = true;
};

int CheckStoredFile(const wchar_t*, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t, uintptr_t,
                    uintptr_t user)
{
    if (isFolder)
        return RESULT_SUCCESS;
    auto& walk = *reinterpret_cast<CStoredWalk*>(user);
    const TStrW path = TStrW(relative) + name;
    if (SameContent(walk.source + path, walk.copy + path))
        walk.stored.Add(walk.source + path);
    else
        walk.all = false;
    return RESULT_SUCCESS;
}

} // namespace

int CFileManCore::GetStoredSources(TArray<TStrW>& sources) const
{
    sources.RemoveAll();
    for (int i = 0; i < m_addedSources.GetCount(); ++i) {
        TStrW copy;
        if (ContainerToAbsolutePath(m_addedItems[i], copy) != RESULT_SUCCESS)
            continue;
        const TStrW source = MakeSlashPath(m_addedSources[i]);
        if (IsFile(source)) {
            if (SameContent(source, copy))
                sources.Add(m_addedSources[i]);
            continue;
        }
        CStoredWalk walk;
        walk.source = MakeSlashDirectoryPath(source);
        walk.copy = MakeSlashDirectoryPath(copy);
        if (!IsDirectory(walk.source) || !IsDirectory(walk.copy))
            continue;
        // a folder that cannot be walked whole is not known to be stored whole
        if (EnumerateFilesRecursive(walk.source, L"", CheckStoredFile, 0, 0, WALK_NO_FOLDERS | WALK_CONTINUE_ON_ERROR,
                                    reinterpret_cast<uintptr_t>(&walk)) != RESULT_SUCCESS)
            walk.all = false;
        if (walk.all)
            sources.Add(m_addedSources[i]);
        else
            for (const TStrW& file : walk.stored)
                sources.Add(file);
    }
    return sources.GetCount();
}

int CFileManCore::WriteCopy(const wchar_t* path)
{
    if (IsClosed() || IsOperationRunning())
        return RESULT_WRONG_MODE;
    const CPassword password = m_file->GetPassword();
    if (password.GetPassword().IsEmpty())
        return RESULT_PASSWORD_NOT_SPECIFIED;
    CRunningOperation running(*this);
    return m_file->Write(path, password, nullptr);
}

int CFileManCore::WriteCopyAside(const wchar_t* path)
{
    if (IsClosed())
        return RESULT_WRONG_MODE;
    const CPassword password = m_file->GetPassword();
    if (password.GetPassword().IsEmpty())
        return RESULT_PASSWORD_NOT_SPECIFIED;
    QALT copy;
    int result = copy.Open(L"");
    if (result != RESULT_SUCCESS)
        return result;
    result = Encryption::CopyFolderTree(GetWorkFolder(), MakeSlashDirectoryPath(copy.GetWorkFolder()), 0, 1, 0, nullptr);
    if (result == RESULT_SUCCESS)
        result = copy.Write(path, password, nullptr);
    // the plain copy is shredded whatever the write said; its answer is the one that counts
    (void)copy.Close(nullptr);
    return result;
}

int CFileManCore::AbandonWorkFolder()
{
    SetCancel();
    StopMonitor();   // it would hear of every shredded file
    const TStrW work = GetWorkFolder();
    if (work.IsEmpty() || !IsDirectory(work))
        return RESULT_SUCCESS;
    return ShredFolderTree(nullptr, work, uint8_t(m_removalScheme), 0);
}

int CFileManCore::New()
{
    if (!IsClosed())
        return RESULT_WRONG_MODE;
    int result = m_file->Open(L"");
    if (result == RESULT_SUCCESS) {
        m_state = FM_STATE_OPEN;
    } else {
        m_state = FM_STATE_CLOSING;
        (void)m_file->Close(nullptr);   // the failure to report is the open's
        m_state = FM_STATE_CLOSED;
    }
    if (m_state != FM_STATE_CLOSED) {
        StartMonitor();
        OnOpened(result);
    }
    return result;
}

int CFileManCore::Open(const wchar_t* path, CPassword password)
{
    if (!IsClosed())
        return RESULT_WRONG_MODE;
    if (!IsFile(path))
        return RESULT_FILE_NOTFOUND;
    m_containerPath = path;
    if (password.GetPassword().IsEmpty())
        return RESULT_PASSWORD_INVALID;
    m_state = FM_STATE_OPENING;
    CRunningOperation running(*this);
    int result = m_file->Open(L"");
    if (result == RESULT_SUCCESS) {
        BeginBusy();
        result = m_file->ReadContent(m_containerPath, password, m_progress.GetSink());
        EndBusy();
        if (result == RESULT_SUCCESS)
            m_state = FM_STATE_OPEN;
    }
    if (result != RESULT_SUCCESS) {
        m_state = FM_STATE_CLOSING;
        (void)m_file->Close(nullptr);   // the read's failure is the one to report
        m_state = FM_STATE_CLOSED;
    }
    if (m_state != FM_STATE_CLOSED) {
        StartMonitor();   // clears the changed flag: what the read wrote is no change
        OnOpened(result);
    }
    return result;
}

int CFileManCore::TryOpen(const wchar_t* path, CPassword password)
{
    CFileManCoreImpl core;
    const int result = core.Open(path, password);
    (void)core.Close(0, 0);   // only whether the password opens it is asked
    return result;
}

int CFileManCore::CheckSources(const TArray<TStrW>& sources) const
{
    const TStrW work = GetWorkFolder();
    const TStrW longWork = GetWorkFolder(true);
    for (const TStrW& source : sources) {
        const TStrW folder = CanonicalFolderPath(MakeSlashDirectoryPath(source));
        // a source that holds the working folder would be copied into itself without end
        if (IsDirectory(folder) && (IsWithin(work, folder) || IsWithin(longWork, LongFolderPath(folder))))
            return RESULT_FILESYS_TARGETFILE_IS_SOURCEFILE;
    }
    return RESULT_SUCCESS;
}

int CFileManCore::Add(TArray<TStrW>& sources, int overwrite, int now)
{
    CFileManProgress::Scope scope(m_progress, 0);
    if (m_state == FM_STATE_CLOSED && IsClosed())
        return RESULT_WRONG_MODE;
    for (int i = sources.GetCount() - 1; i >= 0; --i)
        if (!m_containerPath.IsEmpty() && CompareNoCase(MakeSlashPath(sources[i]), MakeSlashPath(m_containerPath)) == 0)
            sources.RemoveAt(i);
    if (!now) {
        m_pending = sources;
        return RESULT_SUCCESS;
    }
    CRunningOperation running(*this);
    m_state = FM_STATE_ADDING;
    int result = CheckSources(sources);
    if (result != RESULT_SUCCESS)
        return result;
    TStrW target;
    result = ContainerToAbsolutePath(m_currentFolder, target);
    if (result != RESULT_SUCCESS)
        return result;
    target = MakeSlashDirectoryPath(target);
    if (!overwrite) {
        TArray<TStrW> clashes;
        for (const TStrW& source : sources) {
            const TStrW name = LastComponent(MakeSlashPath(source));
            if (IsFile(target + name) || IsDirectory(target + name + L"/"))
                clashes.Add(name);
        }
        if (clashes.GetCount() > 0 && AskOverwrite(overwrite, clashes) != 0)
            return RESULT_USER_CANCELED;
    }
    BeginBusy();
    const bool watched = PauseMonitor();
    Encryption::CopySpaceScope space;   // the working folder's drive is asked for its room once
    const int weight = StepWeight(sources.GetCount());
    for (const TStrW& source : sources) {
        CFileManProgress::Step step(m_progress, weight);
        const TStrW path = MakeSlashPath(source);
        const bool folder = IsDirectory(MakeSlashDirectoryPath(path));
        if (!folder && !IsFile(path)) {
            result = RESULT_FILE_NOTFOUND;
            break;
        }
        if (folder && !FolderHasEntries(MakeSlashDirectoryPath(path))) {
            result = RESULT_DIRECTORY_EMPTY;
            break;
        }
        result = CopyItem(path, target, overwrite, false);
        if (result != RESULT_SUCCESS)
            break;
        const TStrW destination = target + LastComponent(path) + (folder ? L"/" : L"");
        if (IsFile(destination) || IsDirectory(destination))
            RecordAddedItem(source, AbsoluteToContainerPath(destination));
        if (m_cancel) {
            result = RESULT_USER_CANCELED;
            break;
        }
    }
    ResumeMonitor(watched, result == RESULT_SUCCESS);
    EndBusy();
    return result;
}

void CFileManCore::RecordAddedItem(const TStrW& source, const TStrW& containerPath)
{
    for (int i = 0; i < m_addedSources.GetCount(); ++i)
        if (m_addedSources[i].Compare(source) == 0 && m_addedItems[i].Compare(containerPath) == 0)
            return;
    m_addedSources.Add(source);
    m_addedItems.Add(containerPath);
}

int CFileManCore::CopyItem(const wchar_t* source, const TStrW& targetFolder, int overwrite, bool contentsOnly)
{
    const TStrW path = MakeSlashPath(source);
    TStrW destination = targetFolder + LastComponent(path);
    CBFXCONTEXT* sink = m_progress.GetSink();
    int result;
    bool existed;
    if (IsFile(path)) {
        existed = IsFile(destination) || IsDirectory(destination + L"/");
        result = Encryption::CopyFileWithProgress(sink, path, destination, 0, overwrite, 0);
    } else if (IsDirectory(MakeSlashDirectoryPath(path))) {
        destination = contentsOnly ? targetFolder : destination + L"/";
        existed = IsDirectory(destination);
        result = Encryption::CopyFolderTree(MakeSlashDirectoryPath(path), destination, 0, overwrite,
                                            kCopyStopAtFirstFailure, sink);
    } else {
        return RESULT_FILE_NOTFOUND;
    }
    // Only what this copy brought into being goes: an item that was there before holds more
    // than the cancelled copy (a folder's other files, a file the cancelled copy left alone).
    if (m_cancel && !contentsOnly && existed)
        return RESULT_USER_CANCELED;
    if (m_cancel && !contentsOnly) {
        if (IsDirectory(destination))
            (void)ShredFolderTree(nullptr, destination, 0, 0);   // the cancel is the answer
        else if (IsFile(destination))
            (void)ShredFileWithProgress(destination, 0, nullptr);   // as above: the cancel is the answer
        return RESULT_USER_CANCELED;
    }
    return result;
}

int CFileManCore::ContainerToAbsolutePath(const wchar_t* item, TStrW& absolute) const
{
    absolute.Empty();
    const TStrW work = GetWorkFolder();
    const TStrW text = MakeSlashPath(item);
    if (work.IsEmpty() || text.IsEmpty())
        return RESULT_FILESYS_PATH_INVALID;
    const bool folder = text[text.GetLength() - 1] == L'/';
    const TStrW joined = IsAbsoluteDrivePath(text) ? text : work + text;
    // ".." and doubled separators are resolved before the check, so nothing can step outside
    const TStrW canonical = CanonicalFolderPath(joined);
    // a TEMP of short components holds a working folder that the shell names in long ones
    if (!IsWithin(canonical, work) && !IsWithin(LongFolderPath(canonical), GetWorkFolder(true)))
        return RESULT_FILESYS_PATH_INVALID;
    absolute = folder || canonical.GetLength() == work.GetLength() ? canonical : CanonicalFilePath(joined);
    return RESULT_SUCCESS;
}

TStrW CFileManCore::AbsoluteToContainerPath(const wchar_t* path) const
{
    const TStrW work = GetWorkFolder();
    const TStrW text = MakeSlashPath(path);
    if (work.IsEmpty() || text.IsEmpty())
        return TStrW();
    if (IsWithin(text, work))
        return text.Mid(work.GetLength() - 1);
    // the long forms of both: only what exists has one
    const TStrW longWork = GetWorkFolder(true);
    const TStrW longText = MakeSlashPath(GetLongPath(text));
    return IsWithin(longText, longWork) ? longText.Mid(longWork.GetLength() - 1) : TStrW();
}

TStrW CFileManCore::GetCurrentFolder(bool absolute) const
{
    if (!absolute)
        return m_currentFolder;
    TStrW path;
    return ContainerToAbsolutePath(m_currentFolder, path) == RESULT_SUCCESS ? path : TStrW();
}

void CFileManCore::SetCurrentFolder(const wchar_t* path)
{
    TStrW text = MakeSlashDirectoryPath(path);
    TStrW absolute;
    if (IsAbsoluteDrivePath(text))
        text = AbsoluteToContainerPath(text);
    if (ContainerToAbsolutePath(text, absolute) == RESULT_SUCCESS && IsDirectory(absolute))
        m_currentFolder = AbsoluteToContainerPath(absolute);
}

int CFileManCore::Extract(const TArray<TStrW>* items, const wchar_t* targetFolder, int overwrite)
{
    if (IsClosed())
        return RESULT_WRONG_MODE;
    CRunningOperation running(*this);
    const TStrW target = MakeSlashDirectoryPath(targetFolder);
    m_state = FM_STATE_EXTRACTING;
    BeginBusy();
    Encryption::CopySpaceScope space;   // the target's drive is asked for its room once
    int result = RESULT_SUCCESS;
    if (!items) {
        result = CopyItem(RemoveTrailingSlash(GetWorkFolder()), target, overwrite, true);
    } else {
        CFileManProgress::Scope scope(m_progress, 0);
        const int weight = StepWeight(items->GetCount());
        for (const TStrW& item : *items) {
            CFileManProgress::Step step(m_progress, weight);
            TStrW path;
            result = ContainerToAbsolutePath(item, path);
            if (result == RESULT_SUCCESS)
                result = CopyItem(RemoveTrailingSlash(path), target, overwrite, false);
            if (result != RESULT_SUCCESS)
                break;
        }
    }
    EndBusy();
    return result;
}

int CFileManCore::Remove(const TArray<TStrW>& items, const TArray<TStrW>& containerItems)
{
    if (IsClosed())
        return RESULT_WRONG_MODE;
    CRunningOperation running(*this);
    if (m_interactive) {
        int answer = 0;
        if (AskRemove(answer, items) != RESULT_SUCCESS && !answer)
            return RESULT_SUCCESS;   // the user said no: nothing to report
    }
    if (items.GetCount() == 0)
        return RESULT_FILE_NOTSPECIFIED;
    m_state = FM_STATE_REMOVING;
    BeginBusy();
    const bool watched = PauseMonitor();
    const int result = ShredItems(items, false);
    ResumeMonitor(watched, result == RESULT_SUCCESS);
    EndBusy();
    ForgetAddedItems(containerItems);
    return result;
}

int CFileManCore::ShredItems(const TArray<TStrW>& items, bool stopAtError)
{
    int last = RESULT_SUCCESS;
    const TStrW work = GetWorkFolder();
    const TStrW longWork = GetWorkFolder(true);
    CFileManProgress::Scope scope(m_progress, 0);
    const int weight = StepWeight(items.GetCount());
    CBFXCONTEXT* sink = m_progress.GetSink();
    for (const TStrW& item : items) {
        CFileManProgress::Step step(m_progress, weight);
        TStrW path;
        int result = ContainerToAbsolutePath(item, path);
        // the working folder itself is not an item of the container
        if (result == RESULT_SUCCESS && (CompareNoCase(MakeSlashDirectoryPath(path), work) == 0 ||
                                         CompareNoCase(LongFolderPath(MakeSlashDirectoryPath(path)), longWork) == 0))
            result = RESULT_FILESYS_PATH_INVALID;
        if (result == RESULT_SUCCESS) {
            if (!IsFile(path) && !IsDirectory(path) && IsDirectory(path + L"/"))
                path += L"/";
            if (IsFile(path))
                result = ShredFileWithProgress(path, 0, sink);
            else if (IsDirectory(path))
                result = ShredFolderTree(sink, MakeSlashDirectoryPath(path), uint8_t(m_removalScheme), 0);
            else
                result = RESULT_PARAMETER_INVALID;
        }
        if (result != RESULT_SUCCESS) {
            last = result;
            if (stopAtError)
                break;
        }
    }
    return last;
}

void CFileManCore::ForgetAddedItems(const TArray<TStrW>& containerItems)
{
    for (const TStrW& item : containerItems) {
        for (int i = 0; i < m_addedItems.GetCount(); ++i) {
            if (CompareNoCase(m_addedItems[i], item) == 0 || CompareNoCase(m_addedItems[i], item + L"/") == 0) {
                m_addedItems.RemoveAt(i);
                m_addedSources.RemoveAt(i);
                break;
            }
        }
    }
}

int CFileManCore::Save(int safe)
{
    CFileManProgress::Scope scope(m_progress, 0);
    CFileManProgress::Step step(m_progress, 0);
    CRunningOperation running(*this);
    if (m_containerPath.IsEmpty())
        return RESULT_FILE_NOTSPECIFIED;
    if (m_file->GetPassword().GetPassword().IsEmpty())
        return RESULT_PASSWORD_NOT_SPECIFIED;
    if (IsClosed())
        return RESULT_WRONG_MODE;
    const int kind = KindOf(m_containerPath);
    const bool carrier = kind == ITEM_PICTURE_CARRIER || kind == ITEM_SOUND_CARRIER;
    m_state = kind == ITEM_ENCRYPTED_FILE ? FM_STATE_SAVING_FILE : carrier ? FM_STATE_SAVING_CARRIER : FM_STATE_SAVING_OTHER;
    if (m_pending.GetCount() > 0) {
        BeginBusy();
        const int result = EncryptItemsToFile(m_containerPath, m_file->GetPassword(), m_pending);
        EndBusy();
        return result;
    }
    if (carrier && safe && IsFile(m_containerPath)) {
        const int result = TrySave();
        if (result != RESULT_SUCCESS)
            return result;
    }
    return m_file->Write(m_containerPath, m_file->GetPassword(), m_progress.GetSink());
}

int CFileManCore::EncryptItemsToFile(const TStrW& path, const CPassword& password, const TArray<TStrW>& sources)
{
    CFileManProgress::Scope scope(m_progress, 100);
    CBFXCONTEXT* sink = m_progress.GetSink();
    QALT file;
    int result = file.Open(L"");
    if (result != RESULT_SUCCESS)
        return result;
    const TStrW root = MakeSlashDirectoryPath(file.GetWorkFolder());
    {
        CFileManProgress::Step step(m_progress, 40);
        ProgressScope range(sink);
        Encryption::CopySpaceScope space;
        int done = 0;
        for (const TStrW& source : sources) {
            const TStrW item = MakeSlashPath(source);
            if (IsFile(item))
                result = Encryption::CopyFileWithProgress(sink, item, root + LastComponent(item), 0, 1, 0);
            else if (IsDirectory(MakeSlashDirectoryPath(item)))
                result = Encryption::CopyFolderTree(MakeSlashDirectoryPath(item), root + LastComponent(item) + L"/", 0,
                                                    1, 0x40, sink);
            else
                result = RESULT_FILE_NOTFOUND;
            if (result != RESULT_SUCCESS)
                break;
            if (range.SetPosition(100.0 * ++done / sources.GetCount()) == RESULT_USER_CANCELED)
                result = RESULT_USER_CANCELED;
            if (result != RESULT_SUCCESS)
                break;
        }
    }
    if (result == RESULT_SUCCESS) {
        CFileManProgress::Step step(m_progress, 60);
        result = file.Write(path, password, sink);
    }
    // the plain copies are shredded whatever the write said; its answer is the one that counts
    (void)file.Close(nullptr);
    return result;
}

int CFileManCore::CreateTrialFile(TStrW& path) const
{
    const TStrW folder = MakeSlashDirectoryPath(GetTempDir());
    const TStrW extension = GetFileExtension(GetFileNameComponent(m_containerPath));
    // the tick count may name a file that is there already: never reuse one
    const DWORD start = GetTickCount();
    for (DWORD n = 0; n < 1000; ++n) {
        path = folder + FormatChecked(L"pzr_%u.tmp.%s", {unsigned(start + n), extension});
        const CKernelHandle file(CreateFileW(MakeBackslashPath(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file)
            return RESULT_SUCCESS;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    path.Empty();
    return RESULT_FILE_CREATE_ERROR;
}

int CFileManCore::TrySave()
{
    TStrW trial;
    int result = CreateTrialFile(trial);
    if (result != RESULT_SUCCESS)
        return result;
    (void)Encryption::CopyFileWithProgress(nullptr, m_containerPath, trial, 0, 1, 0);   // a failed copy shows in the write
    result = m_file->Write(trial, m_file->GetPassword(), nullptr);
    (void)m_file->SetTarget(m_containerPath);   // the real carrier is the target again; Write checks it
    if (result == RESULT_SUCCESS && TryOpen(trial, m_file->GetPassword()) != RESULT_SUCCESS)
        result = RESULT_FORMAT_INVALID;
    (void)ShredFileWithProgress(trial, 0, nullptr);   // a leftover trial is found by nobody; the save's answer counts
    return result;
}

int CFileManCore::Close(int save, int safe)
{
    CFileManProgress::Scope scope(m_progress, 0);
    if (m_state == FM_STATE_CLOSED && IsClosed())
        return RESULT_WRONG_MODE;
    // a close from the messages another operation pumps would free the file object it reads
    if (IsOperationRunning())
        return RESULT_WRONG_MODE;
    CRunningOperation running(*this);
    int result = RESULT_SUCCESS;
    const bool saving = save && IsModified();
    if (saving) {
        BeginBusy();
        {
            CFileManProgress::Step step(m_progress, m_progress.GetScale() / 2);
            result = Save(safe);
        }
        EndBusy();
        // the working folder is the only copy of the changes: never shred it after a failed save
        if (result != RESULT_SUCCESS)
            return result;
    }
    BeginBusy();
    m_state = FM_STATE_CLOSING;
    const TStrW work = GetWorkFolder();
    const bool watched = PauseMonitor();
    {
        CFileManProgress::Step step(m_progress, saving ? m_progress.GetScale() / 2 : 0);
        if (!work.IsEmpty() && IsDirectory(work))
            result = ShredFolderTree(m_progress.GetSink(), work, uint8_t(m_removalScheme), 0);
    }
    // the file object keeps a folder that could not be emptied, so that a later close tries again
    EndBusy();
    if (result != RESULT_USER_CANCELED && !FolderHasEntries(work)) {
        Reset(true);
        OnClosed(result);
        return RESULT_SUCCESS;
    }
    ResumeMonitor(watched, true);   // some of it may be gone
    return result;
}

int CFileManCore::CheckPassword(const CPassword& password)
{
    if (!IsClosed()) {
        const CPassword current = m_file->GetPassword();
        if (current.GetPassword().IsEmpty())
            return RESULT_SUCCESS;
        if (password.GetPassword().IsEmpty())
            return RESULT_PASSWORD_INVALID;
        return current.GetPassword().Compare(password.GetPassword()) == 0 ? RESULT_SUCCESS : RESULT_PASSWORD_WRONG;
    }
    if (!IsFile(m_containerPath))
        return RESULT_FILE_NOTFOUND;
    const int kind = KindOf(m_containerPath);
    if (kind == ITEM_PICTURE_CARRIER || kind == ITEM_SOUND_CARRIER)
        return RESULT_FORMAT_UNKNOWN;
    if (kind != ITEM_ENCRYPTED_FILE)
        return RESULT_ERROR;
    return TryOpen(m_containerPath, password);
}

int CFileManCore::ChangePassword(CPassword oldPassword, CPassword newPassword)
{
    if (oldPassword.GetPassword().IsEmpty())
        oldPassword = m_file->GetPassword();
    const int result = CheckPassword(oldPassword);
    if (result != RESULT_SUCCESS)
        return result;
    (void)m_file->SetPassword(newPassword);   // marks the container changed; the next save writes it
    return RESULT_SUCCESS;
}

} // namespace FileManager
} // namespace Velmorak

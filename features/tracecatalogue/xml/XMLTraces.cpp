// Groups and traces described in XML, held to their bounds and confined to their places.
#include "features/tracecatalogue/xml/XMLTraces.h"
#include "core/base/Result.h"
#include "core/files/FindFile.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/registry/UserFolders.h"
#include "core/resources/ZipResources.h"
#include "core/system/GlobalBlock.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "features/tracedestructor/interfaces/TraceServant.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include "product/ui/LocalizedText.h"
#include "ui/xmldialog/DialogSource.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <algorithm>
#include <cwchar>

namespace Velmorak {

namespace {

using XML::xml_node;

const wchar_t kDescriptionPath[] = L"res/XML/XML_TRACEDESTRUCTOR.xml";

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? std::wstring(text.GetBuffer()) : std::wstring();
}

bool EqualNoCase(const std::wstring& a, const wchar_t* b)
{
    return _wcsicmp(a.c_str(), b) == 0;
}

std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& separator)
{
    std::vector<std::wstring> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::wstring::npos; start = at + separator.size())
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

bool IsDotPiece(const std::wstring& piece)
{
    return piece == L"." || piece == L"..";
}

// An existing folder in '/' form with a final '/', else empty.
TStrW ExistingFolder(const TStrW& folder)
{
    if (folder.IsEmpty())
        return folder;
    TStrW path = MakeSlashDirectoryPath(folder);
    return IsExistingFolder(path) ? path : TStrW();
}

TStrW RegistryFolder(const wchar_t* valueName)
{
    TStrW value;
    if (!RegistryReadString(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", valueName, value) ||
        value.IsEmpty())
        return TStrW();
    return MakeSlashDirectoryPath(value);
}

TStrW Attribute(const xml_node& node, const wchar_t* name)
{
    const int32_t index = node.FindAttribute(name);
    if (index < 0)
        return TStrW();
    const wchar_t* value = node.GetAttribute(index).GetValue();
    return TStrW(value ? value : L"");
}

bool IsTrue(const TStrW& value)
{
    const wchar_t first = value.IsEmpty() ? 0 : value.GetBuffer()[0];
    return first == L'1' || first == L't' || first == L'T' || first == L'y' || first == L'Y';
}

// The first element of the name among the direct children.
bool IsElement(const xml_node& node, const wchar_t* name)
{
    return node.GetType() == XML::node_element && node.GetName() && !wcscmp(node.GetName(), name);
}

// The first element of the name in a depth-first walk below the node (names compared exactly).
xml_node FindFirst(const xml_node& node, const wchar_t* name)
{
    if (node.IsEmpty())
        return xml_node();
    for (uint32_t i = 0; i < node.GetChildCount(); ++i) {
        const xml_node child = node.GetChild(int32_t(i));
        if (IsElement(child, name))
            return child;
        const xml_node below = FindFirst(child, name);
        if (!below.IsEmpty())
            return below;
    }
    return xml_node();
}

int CountElements(const xml_node& node, const wchar_t* name)
{
    int count = 0;
    for (uint32_t i = 0; !node.IsEmpty() && i < node.GetChildCount(); ++i)
        count += IsElement(node.GetChild(int32_t(i)), name) ? 1 : 0;
    return count;
}

// The element's text: its first child node's value.
TStrW Argument(const xml_node& node)
{
    if (node.GetChildCount() == 0)
        return TStrW();
    const wchar_t* value = node.GetChild(0).GetValue();
    return TStrW(value ? value : L"");
}

// Every attribute and the argument of an element within kMaxDescribedText.
bool WithinTextBound(const xml_node& node)
{
    for (uint32_t i = 0; i < node.GetAttributeCount(); ++i) {
        const wchar_t* value = node.GetAttribute(int32_t(i)).GetValue();
        if (value && wcslen(value) > kMaxDescribedText)
            return false;
    }
    return Argument(node).GetLength() <= int(kMaxDescribedText);
}

void Refuse(const wchar_t* what, const wchar_t* text)
{
    DebugTrace(L"Trace description: %s refused: %s", {what, text ? text : L""});
}

// The deepest element nesting of the text, counted before the parser sees it (comments,
// declarations and processing instructions do not nest).
int MaxNesting(const wchar_t* text)
{
    int depth = 0, deepest = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p != L'<')
            continue;
        if (p[1] == L'/') {
            --depth;
        } else if (p[1] == L'!' || p[1] == L'?') {
            continue;
        } else {
            const wchar_t* end = wcschr(p, L'>');
            if (!end)
                break;
            if (end[-1] != L'/')
                deepest = std::max(deepest, ++depth);
            else
                deepest = std::max(deepest, depth + 1);
            p = end;
        }
    }
    return deepest;
}

// The system's own keys below Software, which no description erases. A description erases
// values and keys below an application's own key (a vendor's key holds all its products, so a key
// less than two levels below Software is refused). The system's trees are refused whole: its
// classes, policies, mail and browser clients, data sources, its and Wine's settings, and the
// autostart lists wherever they lie. Below Microsoft, the vendor of the system, a product's
// key is refused as a whole, the system's own products (Windows, certificates, cryptography,
// OLE, Active Setup, the command processor, Internet Explorer...) entirely, except for the
// deep keys a trace names there (the browser's typed-URL list). pieces[0] is the root,
// pieces[1] "Software"; the 32-bit view (Wow6432Node) is judged as the key it mirrors.
bool IsSystemKey(const std::vector<std::wstring>& pieces)
{
    std::vector<std::wstring> below(pieces.begin() + 2, pieces.end());
    if (!below.empty() && EqualNoCase(below[0], L"Wow6432Node"))
        below.erase(below.begin());
    if (below.size() < 2)
        return true;
    for (const wchar_t* system : {L"Classes", L"Clients", L"ODBC", L"Policies", L"RegisteredApplications", L"Wine",
                                  L"Wow6432Node"})
        if (EqualNoCase(below[0], system))
            return true;
    for (const std::wstring& piece : below)
        for (const wchar_t* run : {L"Run", L"RunOnce", L"RunOnceEx", L"RunServices", L"RunServicesOnce"})
            if (EqualNoCase(piece, run))
                return true;
    if (!EqualNoCase(below[0], L"Microsoft"))
        return false;
    // a wildcard product could match one of the system's own
    if (below.size() < 3 || below[1].find_first_of(L"*?") != std::wstring::npos)
        return true;
    static const struct {
        const wchar_t* product;
        const wchar_t* erasable;   // the one deep key a trace names there, or null
    } kSystemProducts[] = {
        {L"Active Setup", nullptr},   {L"Command Processor", nullptr}, {L"COM3", nullptr},
        {L"Cryptography", nullptr},   {L"EnterpriseCertificates", nullptr},
        {L"Internet Explorer", L"TypedURLs"},
        {L"Ole", nullptr},            {L"Rpc", nullptr},               {L"Security Center", nullptr},
        {L"SystemCertificates", nullptr}, {L"Windows", nullptr},       {L"Windows NT", nullptr},
        {L"Windows Script Host", nullptr},
    };
    for (const auto& system : kSystemProducts)
        if (EqualNoCase(below[1], system.product))
            return !system.erasable || !EqualNoCase(below[2], system.erasable);
    return false;
}

} // namespace

TStrW GetProgramFilesDir()
{
    const TStrW shell = ExistingFolder(GetShellFolderDir(CSIDL_PROGRAM_FILES));
    return shell.IsEmpty() ? RegistryFolder(L"ProgramFilesDir") : shell;
}

TStrW GetCommonProgramFilesDir()
{
    const TStrW shell = ExistingFolder(GetShellFolderDir(CSIDL_PROGRAM_FILES_COMMON));
    return shell.IsEmpty() ? RegistryFolder(L"CommonFilesDir") : shell;
}

TStrW GetAllUsersApplicationDataDir()
{
    return GetShellFolderDir(CSIDL_COMMON_APPDATA);
}

std::vector<std::pair<std::wstring, std::wstring>> GetPathMacros()
{
    const std::pair<const wchar_t*, TStrW> macros[] = {
        {L"WindowsDir", GetWindowsDir()},
        {L"WindowsSystemDir", ExistingFolder(GetWindowsSystemDir())},
        {L"WindowsTempDir", GetWindowsTempDir()},
        {L"AllUsersProfileDir", GetAllUsersProfileDir()},
        {L"ProgramFilesDir", GetProgramFilesDir()},
        {L"CommonProgramFilesDir", GetCommonProgramFilesDir()},
        {L"ProfilesDir", GetProfilesDir()},
        {L"AllUsersDesktopDir", GetAllUsersDesktopDir()},
        {L"AllUsersStartMenuDir", GetAllUsersStartMenuDir()},
        {L"AllUsersAutostartDir", GetAllUsersAutostartDir()},
        {L"UserDir", GetUserDir()},
        {L"UserDesktopDir", GetUserDesktopDir()},
        {L"UserStartMenuDir", GetUserStartMenuDir()},
        {L"UserAutostartDir", GetUserAutostartDir()},
        {L"UserDocumentsDir", GetUserDocumentsDir()},
        {L"UserApplicationDataDir", GetUserApplicationDataDir()},
        {L"UserRecentDocumentsDir", GetUserRecentDocumentsDir()},
        {L"UserNethoodDir", GetUserNethoodDir()},
        {L"AllUsersApplicationDataDir", GetAllUsersApplicationDataDir()},
        {L"UserLocalApplicationDataDir", GetUserLocalApplicationDataDir()},
    };
    std::vector<std::pair<std::wstring, std::wstring>> list;
    for (const auto& [name, folder] : macros)
        list.emplace_back(name, folder.IsEmpty() ? std::wstring() : Text(MakeSlashDirectoryPath(folder)));
    return list;
}

int ConfineDescribedPath(const wchar_t* argument, int needPiece, TStrW* path, TStrW* root)
{
    const std::wstring text(argument ? argument : L"");
    const size_t close = text.find(L']');
    if (text.size() > kMaxDescribedText || text.empty() || text[0] != L'[' || close == std::wstring::npos)
        return RESULT_FILESYS_PATH_INVALID;
    const std::wstring name = text.substr(1, close - 1);
    std::wstring rest = text.substr(close + 1);
    for (wchar_t& c : rest)
        if (c == L'\\')
            c = L'/';
    // the place is the macro's folder alone: no root, drive, device, second macro or way up
    if (!rest.empty() && rest[0] == L'/')
        return RESULT_FILESYS_PATH_INVALID;
    if (rest.find_first_of(L":[]%") != std::wstring::npos)
        return RESULT_FILESYS_PATH_INVALID;
    bool hasPiece = false;
    for (const std::wstring& piece : Split(rest, L"/")) {
        if (IsDotPiece(piece))
            return RESULT_FILESYS_PATH_INVALID;
        hasPiece = hasPiece || !piece.empty();
    }
    if (needPiece && !hasPiece)
        return RESULT_FILESYS_PATH_INVALID;
    std::wstring folder;
    bool known = false;
    for (const auto& [macro, found] : GetPathMacros())
        if (macro == name) {
            known = true;
            folder = found;
        }
    if (!known)
        return RESULT_FILESYS_PATH_INVALID;
    if (folder.empty() || !IsAbsoluteDrivePath(folder.c_str()) || !IsExistingFolder(folder.c_str()))
        return RESULT_DIRECTORY_NOTFOUND;
    const TStrW base = CanonicalFolderPath(folder.c_str());
    // a drive's root is no place of a trace: "*" below it names every folder of the drive
    if (base.GetLength() <= 3)
        return RESULT_DIRECTORY_ACCESSDENIED;
    const TStrW expanded = CanonicalFilePath((folder + rest).c_str());
    const std::wstring check = Text(CanonicalFolderPath(expanded));
    if (_wcsnicmp(check.c_str(), base.GetBuffer(), size_t(base.GetLength())) != 0)
        return RESULT_FILESYS_PATH_INVALID;
    *path = expanded;
    *root = base;
    return RESULT_SUCCESS;
}

int ConfineRegistryReadPath(const wchar_t* value, TStrW* path)
{
    std::wstring text(value ? value : L"");
    for (wchar_t& c : text)
        if (c == L'\\')
            c = L'/';
    if (text.empty() || text.size() > kMaxDescribedText || !IsAbsoluteDrivePath(text.c_str()) ||
        text.find_first_of(L"*?%", 0) != std::wstring::npos)
        return RESULT_FILESYS_PATH_INVALID;
    for (const std::wstring& piece : Split(text.substr(3), L"/"))
        if (IsDotPiece(piece) || piece.find(L':') != std::wstring::npos)
            return RESULT_FILESYS_PATH_INVALID;
    const TStrW canonical = CanonicalFilePath(text.c_str());
    const int result = CheckFolderErasable(CanonicalFolderPath(canonical));
    if (result != RESULT_SUCCESS)
        return result;
    // a link on the way would lead the erase to what it names, wherever that lies
    if (HasLinkBelow(canonical.Left(3), canonical))
        return RESULT_DIRECTORY_ACCESSDENIED;
    *path = canonical;
    return RESULT_SUCCESS;
}

TArray<TStrW> GetDescribedPlaces()
{
    TArray<TStrW> places;
    const std::pair<TStrW, const wchar_t*> named[] = {
        {GetUserDir(), L"SendTo/"},
        {GetUserDocumentsDir(), L"AIM Downloads/"},
        {GetUserDocumentsDir(), L"My Received Files/"},
        {GetWindowsDir(), L"Internet Logs/"},
        {GetAllUsersApplicationDataDir(), L"Adobe/Photoshop Album/Catalogs/"},
    };
    for (const auto& [folder, below] : named)
        if (!folder.IsEmpty())
            places.Add(MakeSlashDirectoryPath(folder) + below);
    return places;
}

int CheckDescribedPlace(const TStrW& path)
{
    return CheckOutsidePlace(path, GetProtectedTrees(GetDescribedPlaces()));
}

int CheckDescribedFile(const TStrW& root, const TStrW& file, const TArray<TStrW>& protectedFolders,
                       const CProtectedTrees& trees)
{
    if (IsExistingFolder(file))
        return RESULT_FILESYS_PATH_INVALID;
    if (int refused = CheckFileErasableAgainst(file, protectedFolders))
        return refused;
    if (int refused = CheckOutsidePlace(file, trees))
        return refused;
    return HasLinkBelow(root, file) ? int(RESULT_DIRECTORY_ACCESSDENIED) : int(RESULT_SUCCESS);
}

int ConfineDescribedKey(const wchar_t* text, int allowWildcards, TStrW* key)
{
    const std::wstring written(text ? text : L"");
    if (written.empty() || written.size() > kMaxDescribedText || written.find(L'\\') != std::wstring::npos)
        return RESULT_FILESYS_PATH_INVALID;
    std::vector<std::wstring> pieces = Split(written, L"/");
    if (!pieces.empty() && pieces.back().empty())
        pieces.pop_back(); // one final '/'
    if (pieces.size() < 3 || (pieces[0] != L"HKEY_CURRENT_USER" && pieces[0] != L"HKEY_LOCAL_MACHINE") ||
        !EqualNoCase(pieces[1], L"Software"))
        return RESULT_FILESYS_PATH_INVALID;
    for (size_t i = 2; i < pieces.size(); ++i) {
        const bool wild = pieces[i].find_first_of(L"*?") != std::wstring::npos;
        if (pieces[i].empty() || IsDotPiece(pieces[i]) || (wild && (i == 2 || !allowWildcards)))
            return RESULT_FILESYS_PATH_INVALID;
    }
    if (IsSystemKey(pieces))
        return RESULT_DIRECTORY_ACCESSDENIED;
    std::wstring joined = pieces[0];
    for (size_t i = 1; i < pieces.size(); ++i)
        joined += L"/" + pieces[i];
    *key = joined.c_str();
    return RESULT_SUCCESS;
}

int ExpandFolderWildcards(const wchar_t* path, TArray<TStrW>& result)
{
    std::vector<std::wstring> prefixes{std::wstring()};
    const std::wstring canonical = Text(CanonicalFolderPath(path));
    for (const std::wstring& piece : Split(canonical, L"/")) {
        if (piece.empty())
            continue;
        if (piece.find(L'*') == std::wstring::npos) {
            for (std::wstring& prefix : prefixes)
                prefix += piece + L"/";
            continue;
        }
        std::vector<std::wstring> next;
        for (const std::wstring& prefix : prefixes) {
            CFindFile find;
            WIN32_FIND_DATAW entry;
            if (prefix.empty() || !find.FindFirst(MakeBackslashPath((prefix + L"*").c_str()), entry))
                continue;
            do {
                if (!wcscmp(entry.cFileName, L".") || !wcscmp(entry.cFileName, L"..") ||
                    (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                    !PathMatchSpecW(entry.cFileName, piece.c_str()))
                    continue;
                if (next.size() >= size_t(kMaxWildcardResults)) {
                    Refuse(L"wildcard expansion", canonical.c_str());
                    result.RemoveAll();
                    return RESULT_ERROR;
                }
                const bool folder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                next.push_back(prefix + entry.cFileName + (folder ? L"/" : L""));
            } while (find.FindNext(entry));
        }
        prefixes.swap(next);
    }
    result.RemoveAll();
    for (const std::wstring& prefix : prefixes)
        result.Add(TStrW(prefix.c_str()));
    return result.GetCount();
}

int WipeRegistrySubKeys(ITraceServant* servant, const wchar_t* key, const wchar_t* pattern)
{
    TStrW path(key);
    NormalizePath(path, 0, 1);
    DebugTrace(L"Finding keys: %s", {path.GetBuffer()});
    TArray<TStrW> names;
    (void)FindMatchingSubKeys(path, pattern, names); // the count is the list's
    CEraseSteps steps;
    for (const TStrW& name : names) {
        DebugTrace(L"Wiping key: %s", {name.GetBuffer()});
        steps.Note(servant->EraseRegistryKey(path + name));
    }
    return steps.Result();
}

int CheckDescriptionText(const wchar_t* text)
{
    if (!text)
        return RESULT_SUCCESS;
    if (wcslen(text) > kMaxDescriptionBytes) {
        Refuse(L"text larger than 1 MiB", L"");
        return RESULT_ERROR;
    }
    if (MaxNesting(text) > kMaxDescriptionDepth) {
        Refuse(L"elements nested too deep", L"");
        return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

// ---- groups and traces ----

TStrW CXMLTraceApplicationGroup::GetName()
{
    return Attribute(m_group, L"name");
}

void CXMLTraceApplicationGroup::CreateTraces()
{
    const xml_node traces = FindFirst(m_group, L"traces");
    if (CountElements(traces, L"trace") > kMaxDescribedTraces) {
        Refuse(L"group with too many traces", GetName());
        return;
    }
    for (uint32_t i = 0; !traces.IsEmpty() && i < traces.GetChildCount(); ++i) {
        const xml_node trace = traces.GetChild(int32_t(i));
        if (IsElement(trace, L"trace"))
            AddTrace(new CXMLTrace(m_description, m_group, trace));
    }
}

TStrW CXMLTrace::GetName()
{
    return Attribute(m_trace, L"name");
}

BOOL CXMLTrace::IsInstalled()
{
    const xml_node exe = FindFirst(m_group, L"exefile");
    if (!exe.IsEmpty() && WithinTextBound(exe)) {
        const std::wstring registry = Text(Attribute(exe, L"registry"));
        if (!registry.empty()) {
            const std::vector<std::wstring> pieces = Split(registry, L"\\");
            HKEY root = nullptr;
            TStrW subKey;
            if (ParseRegistryRoot(pieces[0].c_str(), &root, &subKey)) {
                if (pieces.size() >= 2 && !pieces[1].empty()) {
                    if (RegistryValueExists(root, subKey, pieces[1].c_str()))
                        return TRUE;
                } else {
                    HKEY key = nullptr;
                    if (RegOpenKeyExW(root, subKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
                        CRegistryKey opened;   // only whether it opens
                        opened.Attach(key);
                        return TRUE;
                    }
                }
            }
        } else if (!Attribute(exe, L"path").IsEmpty()) {
            TStrW path, root;
            if (ConfineDescribedPath(Attribute(exe, L"path"), 1, &path, &root) == RESULT_SUCCESS &&
                IsExistingFile(path))
                return TRUE;
        }
    }
    const TStrW application = GetApplicationPath();
    return !application.IsEmpty() && IsExistingFile(application);
}

TStrW CXMLTrace::GetApplicationPath()
{
    const xml_node exe = FindFirst(m_group, L"exefile");
    if (!exe.IsEmpty() && !WithinTextBound(exe))
        return TStrW();
    TStrW path, root;
    if (ConfineDescribedPath(Attribute(exe, L"path"), 1, &path, &root) == RESULT_SUCCESS && IsExistingFile(path))
        return path;
    const TStrW name = Attribute(exe, L"name");
    const TStrW application = Attribute(exe, L"class");
    return FindExePath(name, application.IsEmpty() ? nullptr : application.GetBuffer(), L"CXMLTrace");
}

int CXMLTrace::Erase()
{
    m_steps = CEraseSteps();
    const xml_node actions = FindFirst(m_trace, L"actions");
    if (actions.IsEmpty())
        return 0;
    if (int(actions.GetChildCount()) > kMaxDescribedActions) {
        Refuse(L"trace with too many actions", GetId());
        return 0;
    }
    for (uint32_t i = 0; i < actions.GetChildCount(); ++i) {
        const xml_node action = actions.GetChild(int32_t(i));
        if (action.GetType() == XML::node_element)
            RunAction(action);
    }
    return m_steps.Result();
}

void CXMLTrace::RunAction(const xml_node& action)
{
    const TStrW argument = Argument(action);
    if (!WithinTextBound(action)) {
        Refuse(L"action with a text longer than 1,024 characters", action.GetName());
        return;
    }
    if (IsElement(action, L"erasefile"))
        EraseFileAction(action, argument);
    else if (IsElement(action, L"erasefolder"))
        EraseFolderAction(action, argument);
    else if (IsElement(action, L"eraseregkey"))
        EraseRegKeyAction(action, argument);
    else if (IsElement(action, L"eraseregvalue"))
        EraseRegValueAction(action, argument);
    else if (IsElement(action, L"eraseinivalue"))
        EraseIniValueAction(argument);
    else if (IsElement(action, L"erasecache"))
        m_steps.Note(EraseIECache());
    else if (IsElement(action, L"erasehistory"))
        m_steps.Note(EraseIEHistory());
    else if (IsElement(action, L"erasecookies"))
        m_steps.Note(EraseIECookies());
}

namespace {

// "key\value" of a registry action; false (and a trace line) unless the key is allowed and the
// value name given.
bool SplitKeyValue(const wchar_t* argument, int allowWildcards, TStrW* key, std::wstring* value)
{
    const std::vector<std::wstring> pieces = Split(argument ? argument : L"", L"\\");
    if (pieces.size() != 2 || pieces[1].empty() ||
        ConfineDescribedKey(pieces[0].c_str(), allowWildcards, key) != RESULT_SUCCESS) {
        Refuse(L"registry place", argument);
        return false;
    }
    *value = pieces[1];
    return true;
}

} // namespace

void CXMLTrace::EraseFileAction(const xml_node& action, const wchar_t* argument)
{
    if (IsTrue(Attribute(action, L"registry"))) {
        TStrW key, path;
        std::wstring value;
        if (!SplitKeyValue(argument, 0, &key, &value))
            return;
        if (ConfineRegistryReadPath(GetRegistryPathValue(key, value.c_str()), &path) != RESULT_SUCCESS ||
            CheckDescribedFile(path.Left(3), path, GetProtectedFolders(), GetProtectedTrees(GetDescribedPlaces())) !=
                RESULT_SUCCESS) {
            Refuse(L"file named in the registry", argument);
            return;
        }
        m_steps.Note(EraseFile(path));
        return;
    }
    TStrW path, root;
    if (ConfineDescribedPath(argument, 1, &path, &root) != RESULT_SUCCESS) {
        Refuse(L"file place", argument);
        return;
    }
    const std::wstring text = Text(path);
    const size_t slash = text.find_last_of(L'/');
    const std::wstring mask = text.substr(slash + 1);
    TArray<TStrW> folders, entries;
    if (mask.empty() || ExpandFolderWildcards(text.substr(0, slash + 1).c_str(), folders) < 0)
        return;
    for (const TStrW& folder : folders)
        if (folder.GetLength() && folder.GetBuffer()[folder.GetLength() - 1] == L'/')
            (void)CollectMatchingEntries(folder, mask.c_str(), 0, entries); // the count is the list's
    const TArray<TStrW> guarded = GetProtectedFolders();
    const CProtectedTrees trees = GetProtectedTrees(GetDescribedPlaces());
    std::vector<std::wstring> done;
    for (const TStrW& entry : entries) {
        const std::wstring once = Text(entry);
        // a mask names files only: a folder it matched is no file to erase
        if (std::find(done.begin(), done.end(), once) != done.end() || once.empty() || once.back() == L'/')
            continue;
        done.push_back(once);
        if (CheckDescribedFile(root, entry, guarded, trees) != RESULT_SUCCESS) {
            Refuse(L"file", entry);
            continue;
        }
        m_steps.Note(EraseFile(entry));
    }
}

void CXMLTrace::EraseFolderAction(const xml_node& action, const wchar_t* argument)
{
    TArray<TStrW> folders;
    if (IsTrue(Attribute(action, L"registry"))) {
        const bool filter = IsTrue(Attribute(action, L"usefilter"));
        TStrW key;
        std::wstring value;
        if (!SplitKeyValue(argument, filter, &key, &value))
            return;
        TArray<TStrW> keys;
        if (filter)
            (void)FindRegistryKeys(key, keys, 1); // the count is the list's
        else
            keys.Add(key);
        for (const TStrW& each : keys) {
            TStrW path;
            if (ConfineRegistryReadPath(GetRegistryPathValue(each, value.c_str()), &path) == RESULT_SUCCESS &&
                CheckDescribedPlace(MakeSlashDirectoryPath(path)) == RESULT_SUCCESS)
                folders.Add(MakeSlashDirectoryPath(path));
            else
                Refuse(L"folder named in the registry", each);
        }
    } else {
        TStrW path, root;
        if (ConfineDescribedPath(argument, 1, &path, &root) != RESULT_SUCCESS) {
            Refuse(L"folder place", argument);
            return;
        }
        TArray<TStrW> found;
        if (ExpandFolderWildcards(path, found) < 0)
            return;
        // only folders are erased as folders; a '*' piece may also have matched files
        for (const TStrW& each : found) {
            if (!IsExistingFolder(each))
                continue;
            if (HasLinkBelow(root, each) || CheckFolderErasable(MakeSlashDirectoryPath(each)) != RESULT_SUCCESS ||
                CheckDescribedPlace(MakeSlashDirectoryPath(each)) != RESULT_SUCCESS)
                Refuse(L"folder", each);
            else
                folders.Add(MakeSlashDirectoryPath(each));
        }
    }
    const int32_t keep = IsTrue(Attribute(action, L"eraseroot")) ? 0 : 1;
    const TStrW filter = Attribute(action, L"filter");
    for (const TStrW& folder : folders) {
        if (!filter.IsEmpty())
            m_steps.Note(EraseMatching(*this, folder, filter, 1));
        else
            m_steps.Note(EraseFolder(folder, keep));
    }
}

void CXMLTrace::EraseRegKeyAction(const xml_node& action, const wchar_t* argument)
{
    TStrW key;
    if (ConfineDescribedKey(Split(argument ? argument : L"", L"\\")[0].c_str(), 0, &key) != RESULT_SUCCESS) {
        Refuse(L"registry key", argument);
        return;
    }
    m_steps.Note(WipeRegistrySubKeys(this, key, L"*"));
    WipeRegistryValues(this, key, L"*");
    if (IsTrue(Attribute(action, L"eraseroot")))
        m_steps.Note(EraseRegistryKey(key));
}

void CXMLTrace::EraseRegValueAction(const xml_node& action, const wchar_t* argument)
{
    const bool filter = IsTrue(Attribute(action, L"usefilter"));
    TStrW key;
    std::wstring value;
    if (!SplitKeyValue(argument, filter, &key, &value))
        return;
    if (!filter) {
        // a missing value answers as a failure too: the executor logs each failure
        (void)EraseRegistryValue(key, value.c_str());
        return;
    }
    TArray<TStrW> keys;
    (void)FindRegistryKeys(key, keys, 1); // the count is the list's
    for (const TStrW& each : keys)
        WipeRegistryValues(this, each, value.c_str());
}

void CXMLTrace::EraseIniValueAction(const wchar_t* argument)
{
    const std::vector<std::wstring> pieces = Split(argument ? argument : L"", L"|");
    const std::vector<std::wstring> entry =
        pieces.size() == 2 ? Split(pieces[1], L"->") : std::vector<std::wstring>();
    TStrW path, root;
    // without a section or entry name the profile call would remove a whole section or file
    if (entry.size() != 2 || entry[0].empty() || entry[1].empty() ||
        ConfineDescribedPath(pieces[0].c_str(), 1, &path, &root) != RESULT_SUCCESS ||
        CheckDescribedFile(root, path, GetProtectedFolders(), GetProtectedTrees(GetDescribedPlaces())) != RESULT_SUCCESS) {
        Refuse(L"INI entry", argument);
        return;
    }
    (void)SetIniStringValue(path, entry[0].c_str(), entry[1].c_str(), nullptr); // the executor logs a failed write
}

// ---- loading ----

int LoadXMLGroupsFromText(CAllTraceApplicationGroups& groups, const wchar_t* text)
{
    if (!text || !*text)
        return RESULT_SUCCESS;
    if (CheckDescriptionText(text) != RESULT_SUCCESS)
        return RESULT_ERROR;
    auto description = std::make_shared<CTraceDescription>();
    (void)description->document.Load(text, L"/tracegroups"); // the groups are searched below
    const xml_node list = FindFirst(description->document.GetDocument(), L"tracegroups");
    if (list.IsEmpty())
        return RESULT_SUCCESS;
    if (CountElements(list, L"tracegroup") > kMaxDescribedGroups) {
        Refuse(L"description with more than 128 groups", L"");
        return RESULT_ERROR;
    }
    for (uint32_t i = 0; i < list.GetChildCount(); ++i) {
        const xml_node group = list.GetChild(int32_t(i));
        if (!IsElement(group, L"tracegroup"))
            continue;
        if (!WithinTextBound(group)) {
            Refuse(L"group with a name longer than 1,024 characters", L"");
            continue;
        }
        groups.AddGroup(new CXMLTraceApplicationGroup(description, group));
    }
    return RESULT_SUCCESS;
}

TStrW LoadTraceDescriptionText()
{
    CZipResources resources;
    CGlobalBlock block(resources.Load(kDescriptionPath));
    if (!block.Get())
        return TStrW();
    if (block.Size() > kMaxDescriptionBytes) {
        Refuse(L"text larger than 1 MiB", kDescriptionPath);
        return TStrW();
    }
    CGlobalLock lock(block.Get());
    return DecodeDialogText(lock.Data(), block.Size());
}

int LoadXMLGroups(CAllTraceApplicationGroups& groups)
{
    const TStrW text = LoadTraceDescriptionText();
    return LoadXMLGroupsFromText(groups, text);
}

} // namespace Velmorak

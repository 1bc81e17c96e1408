// Groups and traces described in XML. A description is outside input: it is held to fixed
// bounds, and every place its actions name is confined before any executor call. A file
// argument starts with a path macro whose folder exists and stays below that folder; a registry
// argument stays below HKEY_CURRENT_USER/Software/<vendor>/<name> or the same below
// HKEY_LOCAL_MACHINE, never in the system's own keys; a path read from the registry is absolute,
// local and no protected folder; a file lies in no protected folder; no piece of a described
// path below its macro's folder is a link. What breaks a rule does nothing and leaves one
// developer trace line.
#pragma once
#include "core/text/Str.h"
#include "core/xml/XmlDocument.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracecatalogue/iexplorer/TraceIExplorer.h"
#include "features/tracedestructor/model/TraceGroup.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmorak {

class ITraceServant;

// The bounds of a description.
constexpr size_t kMaxDescriptionBytes = 1024 * 1024;
constexpr int kMaxDescribedGroups = 128;
constexpr int kMaxDescribedTraces = 64;   // per group
constexpr int kMaxDescribedActions = 64;  // per trace
constexpr size_t kMaxDescribedText = 1024; // per attribute or argument
constexpr int kMaxDescriptionDepth = 32;
constexpr int kMaxWildcardResults = 10000; // per '*' expansion

// The twenty path macros in replacement order, each with its folder ('/' form, final '/'), or
// an empty folder when it cannot be found. Looked up anew on every call.
std::vector<std::pair<std::wstring, std::wstring>> GetPathMacros();
TStrW GetProgramFilesDir();
TStrW GetCommonProgramFilesDir();
TStrW GetAllUsersApplicationDataDir();

// A file or folder argument confined below its macro's folder. 0 with the expanded canonical
// path ('/' form, no final '/') in *path and the macro's folder in *root; otherwise
// RESULT_FILESYS_PATH_INVALID (no macro first, an unknown macro, a "." or ".." piece, a drive,
// a second macro, a root or ':' after the macro, a text too long, nothing below the folder when
// needPiece is set, a result outside the folder), RESULT_DIRECTORY_NOTFOUND (the macro's
// folder is not found) or RESULT_DIRECTORY_ACCESSDENIED (the macro's folder is a drive's root).
[[nodiscard]] int ConfineDescribedPath(const wchar_t* argument, int needPiece, TStrW* path, TStrW* root);
// A path read from the registry: 0 when it is absolute on a local drive, holds no "." or ".."
// piece, names no protected folder (nor one above them) and passes no link on its way from the
// drive's root (RESULT_DIRECTORY_ACCESSDENIED); the canonical form in *path.
[[nodiscard]] int ConfineRegistryReadPath(const wchar_t* value, TStrW* path);
// The places of protected trees open to a description: the folders inside them that the shipped
// description names (the user's SendTo, two folders of Documents, the Windows folder's
// "Internet Logs", a catalogue folder of the all-users application data).
TArray<TStrW> GetDescribedPlaces();
// Whether a description may erase the file or folder (a folder ends with '/'): 0, else the
// refusal of CheckOutsidePlace against the protected trees with the described places.
[[nodiscard]] int CheckDescribedPlace(const TStrW& path);
// The one guard of a file a description names, by either road: 0 when it is no folder, lies in no
// protected folder nor tree (CheckDescribedPlace) and no link lies between root (the macro's
// folder, or the drive's root for a path read from the registry) and the file, the file itself
// included.
[[nodiscard]] int CheckDescribedFile(const TStrW& root, const TStrW& file, const TArray<TStrW>& protectedFolders,
                       const CProtectedTrees& trees);
// A registry key of a description: 0 when it lies below HKEY_CURRENT_USER/Software/<name> or
// HKEY_LOCAL_MACHINE/Software/<name> (root words as written, "Software" in any case, <name>
// without wildcards); wildcards in the pieces below only when allowWildcards is set. The key
// in '/' form without a final '/' in *key. RESULT_DIRECTORY_ACCESSDENIED for a key less than
// two levels below Software, and for the system's own: Classes, Policies, Wine, Microsoft/Windows
// and Microsoft/Windows NT with everything below them, and every Run, RunOnce, RunOnceEx,
// RunServices or RunServicesOnce key (Wow6432Node judged as the key it mirrors).
[[nodiscard]] int ConfineDescribedKey(const wchar_t* text, int allowWildcards, TStrW* key);

// The folders (final '/') and files the '/' path names, its '*' pieces matched against the
// entries of each folder (links are never matched). Pieces without '*' are taken as they
// stand. At most kMaxWildcardResults per piece: RESULT_ERROR when a piece matches more, and
// the list is then empty. Otherwise the count of the list.
[[nodiscard]] int ExpandFolderWildcards(const wchar_t* path, TArray<TStrW>& result);

// Erases the subkeys whose names match the pattern (case-insensitive MatchName). Every one is
// tried; the answer is as CEraseSteps gives it.
[[nodiscard]] int WipeRegistrySubKeys(ITraceServant* servant, const wchar_t* key, const wchar_t* pattern);

// The text and bounds check of a description. RESULT_SUCCESS when the text may be parsed.
[[nodiscard]] int CheckDescriptionText(const wchar_t* text);

// The parsed description the described groups and traces point into; it lives as long as the
// last of them.
struct CTraceDescription {
    XML::CXMLDocument document;
};

class CXMLTraceApplicationGroup : public CTraceApplicationGroup {
public:
    CXMLTraceApplicationGroup(std::shared_ptr<CTraceDescription> description, const XML::xml_node& group)
        : m_description(std::move(description)), m_group(group)
    {
    }
    TStrW GetName() override;

protected:
    void CreateTraces() override;

private:
    std::shared_ptr<CTraceDescription> m_description;
    XML::xml_node m_group;
};

class CXMLTrace : public CTraceIExplorerCookiesImpl<CBrowserTraceIEImpl<CTrace>> {
public:
    CXMLTrace(std::shared_ptr<CTraceDescription> description, const XML::xml_node& group,
              const XML::xml_node& trace)
        : m_description(std::move(description)), m_group(group), m_trace(trace)
    {
    }
    TStrW GetName() override;
    BOOL IsInstalled() override;
    [[nodiscard]] int Erase() override;
    TStrW GetApplicationPath() override;
    BOOL HasDetails() override { return FALSE; }
    [[nodiscard]] int ShowDetails() override { return 0; }

private:
    void RunAction(const XML::xml_node& action);
    void EraseFileAction(const XML::xml_node& action, const wchar_t* argument);
    void EraseFolderAction(const XML::xml_node& action, const wchar_t* argument);
    void EraseRegKeyAction(const XML::xml_node& action, const wchar_t* argument);
    void EraseRegValueAction(const XML::xml_node& action, const wchar_t* argument);
    void EraseIniValueAction(const wchar_t* argument);

    std::shared_ptr<CTraceDescription> m_description;
    XML::xml_node m_group;
    XML::xml_node m_trace;
    CEraseSteps m_steps; // of the erase under way
};

// Parses the text and appends one group per "tracegroup" element after those of the list.
// RESULT_SUCCESS also when the text holds no groups; an error (nothing appended) when the text
// breaks a bound.
[[nodiscard]] int LoadXMLGroupsFromText(CAllTraceApplicationGroups& groups, const wchar_t* text);
// The shipped description: res/XML/XML_TRACEDESTRUCTOR.xml beside the program or in its
// resource archives, never a file of the current folder. Empty when there is none or it is too
// large.
TStrW LoadTraceDescriptionText();
// LoadXMLGroupsFromText of the shipped description.
[[nodiscard]] int LoadXMLGroups(CAllTraceApplicationGroups& groups);

} // namespace Velmorak

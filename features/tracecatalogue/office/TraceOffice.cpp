// The traces of the group "Office".
#include "features/tracecatalogue/office/TraceOffice.h"
#include "core/files/FileVersion.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "core/com/ComPtr.h"
#include "core/system/ComScope.h"
#include "core/system/KernelHandle.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracecatalogue/office/OfficeAutomation.h"
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "product/ui/LocalizedText.h"
#include <ole2.h>
#include <oleauto.h>
#include <tlhelp32.h>

namespace Velmorak {

namespace {

struct CApplicationFile {
    const wchar_t* name;
    const wchar_t* file;
};

const CApplicationFile kApplications[] = {
    {L"Word", L"winword.exe"},      {L"Excel", L"excel.exe"},     {L"PowerPoint", L"powerpnt.exe"},
    {L"Access", L"msaccess.exe"},   {L"Outlook", L"outlook.exe"},
};

const wchar_t kOffice[] = L"HKEY_CURRENT_USER/Software/Microsoft/Office/";

// "Software\Microsoft\Office\<v>.0\Common\Open Find\Microsoft <application>\Settings\<list>\File Name MRU"
TStrW OpenFindKey(int version, const wchar_t* application, const wchar_t* list)
{
    TStrW key;
    key.Format(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\%d.0\\Common\\Open Find\\Microsoft %ls\\Settings\\%ls\\File Name MRU",
               version, application, list);
    return key;
}

TStrW ApplicationKey(int version, const wchar_t* application, const wchar_t* rest)
{
    TStrW key;
    key.Format(L"%ls%d.0/%ls/%ls", kOffice, version, application, rest);
    return key;
}

// A process of that program file name runs.
bool IsProgramRunning(const wchar_t* file)
{
    const CKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more && !found;
         more = Process32NextW(snapshot.Get(), &entry))
        found = lstrcmpiW(GetFileObjectNameComponent(TStrW(entry.szExeFile).Replace(L'\\', L'/')), file) == 0;
    return found;
}

// One plain folder name: no separator, no drive, not "." or "..".
bool IsPlainFolderName(const TStrW& name)
{
    return !name.IsEmpty() && !name.ContainsAnyOf(L"/\\:*?\"<>|") && name != L"." && name != L"..";
}

} // namespace

void CTraceGroupOffice::CreateTraces()
{
    AddTrace(new CTraceOfficeWordMRU);
    AddTrace(new CTraceOfficeExcelMRU);
    AddTrace(new CTraceOfficePowerPointMRU);
    AddTrace(new CTraceOfficeAccessMRU);
    AddTrace(new CTraceOfficeOutlookTempAttachments);
    AddTrace(new CTraceOfficeOutlookMRUSearches);
}

int CTraceOffice::GetOfficeVersion(const wchar_t* application)
{
    const wchar_t* file = nullptr;
    for (const CApplicationFile& known : kApplications)
        if (lstrcmpW(known.name, application) == 0)
            file = known.file;
    const TStrW path = file ? FindExePath(file, nullptr, L"CTraceOffice") : TStrW();
    TStrW version;
    int major = 0, minor = 0, build = 0, revision = 0;
    if (!path.IsEmpty() && GetFileVersion(path, &major, &minor, &build, &revision) == RESULT_SUCCESS)
        version.Format(L"%i.%i.%i.%i", major, minor, build, revision);
    DebugTrace(L"Office_GetVersion(%s):\nPath:%s\nVersion: %s",
               {application, path.GetBuffer() ? path.GetBuffer() : L"", version.GetBuffer() ? version.GetBuffer() : L""});
    if (version.IsEmpty()) {
        TStrW key;
        key.Format(L"HKEY_CLASSES_ROOT/%ls.Application/CurVer", application);
        // "Word.Application.11": the version follows the last '.'
        const TStrW progId = GetRegistryString(key, nullptr);
        const int dot = progId.ReverseFind(L'.');
        version = dot >= 0 ? progId.Mid(dot + 1) : progId;
    }
    major = minor = 0;
    if (version.IsEmpty() || !ParseVersion(version, &major, &minor))
        return 0;
    return major;
}

BOOL CTraceOffice::IsApplicationInstalled(const wchar_t* application)
{
    const int version = GetOfficeVersion(application);
    return version >= 9 && version <= 99 ? TRUE : FALSE;
}

int CTraceOffice::GetFirstOfficeVersion()
{
    int version = 0;
    for (const wchar_t* application : {L"Access", L"Excel", L"PowerPoint", L"Word", L"Outlook"})
        if ((version = GetOfficeVersion(application)) > 0)
            return version;
    return version;
}

int CTraceOffice::EraseOfficeRecentLists(const wchar_t* application)
{
    CEraseSteps steps;
    const int version = GetOfficeVersion(application);
    if (version < 1)
        return RESULT_NOT_INSTALLED;
    TStrW list;
    list.Format(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\%d.0\\%ls\\Recent File List", version, application);
    steps.Note(EraseRegistryKey(list));
    steps.Note(EraseRegistryKey(ApplicationKey(version, application, L"Recent Files")));
    WipeRegistryValues(this, ApplicationKey(version, application, L"Settings/"), L"MRU*");
    if (GetFirstOfficeVersion() >= 11 && lstrcmpW(application, L"Word") == 0)
        // a missing value answers as a failure too: the executor logs each failure
        (void)EraseRegistryValue(ApplicationKey(version, application, L"Data/"), L"Settings");
    return steps.Result();
}

int CTraceOffice::EraseOfficeRecentFolder()
{
    const int version = GetFirstOfficeVersion();
    if (version < 1)
        return RESULT_NOT_INSTALLED;
    TStrW key;
    key.Format(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\%d.0\\Common\\General", version);
    const TStrW name = GetRegistryString(key, L"RecentFiles").Trim();
    // anything but one folder name would make the folder Office's own (templates and all) or
    // one outside it
    if (!IsPlainFolderName(name))
        return RESULT_SUCCESS;
    const TStrW data = GetUserApplicationDataDir();
    if (data.IsEmpty())
        return RESULT_SUCCESS;
    TStrW folder = MakeSlashDirectoryPath(data);
    folder += L"Microsoft/Office/";
    folder += name;
    folder += L"/";
    return EraseFolder(folder, 1);
}

int CTraceOffice::EraseAutomationList(bool word)
{
    if (IsSimulation())
        return RESULT_SUCCESS;
    const wchar_t* progId = word ? L"Word.Application" : L"Excel.Application";
    CLSID clsid;
    const COleScope ole; // balanced on every return below
    if (!ole.IsReady())
        return RESULT_OBJECT_INIT_FAILED;
    if (FAILED(CLSIDFromProgID(progId, &clsid)))
        return RESULT_OBJECT_INIT_FAILED;
    // a running application holds the user's documents: its Quit without saving would lose them
    {
        Com::TComPtr<IUnknown> active;
        if (SUCCEEDED(GetActiveObject(clsid, nullptr, active.Receive())) && active)
            return RESULT_SUCCESS;
    }
    if (IsProgramRunning(word ? L"winword.exe" : L"excel.exe"))
        return RESULT_SUCCESS;
    Com::TComPtr<IDispatch> created;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, created.ReceiveVoid())) || !created)
        return RESULT_OBJECT_INIT_FAILED;
    CDispatchHolder application;
    application.Attach(created.Get());
    created.Reset();   // the holder keeps its own reference

    int result = RESULT_SUCCESS;
    VARIANT value;
    VariantInit(&value);
    CDispatchHolder recent;
    if (InvokeMember(application, word ? 7 : 1202, DISPATCH_PROPERTYGET, nullptr, 0, VT_DISPATCH, &value) == 0) {
        recent.Attach(value.pdispVal);
        VariantClear(&value);
    } else {
        result = 1;
    }
    LONG count = 0;
    if (result == 0 && InvokeMember(recent, word ? 1 : 118, DISPATCH_PROPERTYGET, nullptr, 0, VT_I4, &value) == 0)
        count = value.lVal;
    else
        result = 1;
    // the first entry each time: the list empties from the top
    for (LONG i = 0; result == 0 && i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        index.vt = VT_I4;
        index.lVal = 1;
        if (InvokeMember(recent, word ? 0 : 170, word ? DISPATCH_METHOD : DISPATCH_PROPERTYGET, &index, 1,
                         VT_DISPATCH, &value) != 0) {
            result = 1;
            break;
        }
        CDispatchHolder item;
        item.Attach(value.pdispVal);
        VariantClear(&value);
        if (InvokeMember(item, word ? 5 : 117, DISPATCH_METHOD, nullptr, 0, VT_EMPTY, nullptr) != 0)
            result = 1;
    }
    LONG left = 0;
    if (result == 0) {
        if (InvokeMember(recent, word ? 1 : 118, DISPATCH_PROPERTYGET, nullptr, 0, VT_I4, &value) == 0)
            left = value.lVal;
        else
            result = 1;
    }
    // the server was started for this erase: it ends here whatever happened before
    if (word) {
        short values[3] = {0, 1, 0}; // do not save, keep the format, do not route
        VARIANT arguments[3];
        for (int i = 0; i < 3; ++i) {
            VariantInit(&arguments[i]);
            arguments[i].vt = VT_BYREF | VT_I2;
            arguments[i].piVal = &values[i];
        }
        if (InvokeMember(application, 1105, DISPATCH_METHOD, arguments, 3, VT_EMPTY, nullptr) != 0)
            result = 1;
    } else if (InvokeMember(application, 302, DISPATCH_METHOD, nullptr, 0, VT_EMPTY, nullptr) != 0) {
        result = 1;
    }
    if (result == 0 && count > 0 && left != 0)
        result = 1;
    return result;
}

int CTraceOffice::EraseWordOrExcel(bool word)
{
    const wchar_t* application = word ? L"Word" : L"Excel";
    const int version = GetOfficeVersion(application);
    if (version < 1)
        return RESULT_NOT_INSTALLED;
    int result = EraseAutomationList(word);
    int step = EraseOfficeRecentLists(application);
    if (step)
        result = step;
    if ((step = EraseOfficeRecentFolder()) != 0)
        result = step;
    if (EraseRegistryValue(OpenFindKey(version, application, L"Open"), L"Value"))
        result = 1;
    return EraseRegistryValue(OpenFindKey(version, application, L"Save As"), L"Value") ? 1 : result;
}

int CTraceOfficePowerPointMRU::Erase()
{
    const int version = GetOfficeVersion(L"PowerPoint");
    if (version < 1)
        return RESULT_NOT_INSTALLED;
    int result = RESULT_SUCCESS;
    TStrW list;
    list.Format(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Office\\%d.0\\PowerPoint\\Recent File List", version);
    if (EraseRegistryKey(list))
        result = 1;
    int step = EraseOfficeRecentLists(L"PowerPoint");
    if (step)
        result = step;
    if ((step = EraseOfficeRecentFolder()) != 0)
        result = step;
    if (EraseRegistryValue(OpenFindKey(version, L"PowerPoint", L"Open"), L"Value"))
        result = 1;
    if (EraseRegistryValue(OpenFindKey(version, L"PowerPoint", L"Save As"), L"Value"))
        result = 1;
    return result;
}

int CTraceOfficeAccessMRU::Erase()
{
    const int version = GetOfficeVersion(L"Access");
    if (version < 1)
        return RESULT_NOT_INSTALLED;
    const int lists = EraseOfficeRecentLists(L"Access");
    const int folder = EraseOfficeRecentFolder();
    const int open = EraseRegistryValue(OpenFindKey(version, L"Access", L"Open"), L"Value");
    const int created = EraseRegistryValue(OpenFindKey(version, L"Access", L"File New Database"), L"Value");
    if (open || created)
        return 1;
    return folder ? folder : lists;
}

int CTraceOfficeOutlookMRUSearches::Erase()
{
    const int version = GetOfficeVersion(L"Outlook");
    if (version < 1)
        return RESULT_NOT_INSTALLED;
    // Outlook versions have written both forms of the key
    for (const wchar_t* form : {L"%ls%d/Outlook/Office Finder", L"%ls%d.0/Outlook/Office Finder"}) {
        TStrW key;
        key.Format(form, kOffice, version);
        for (const wchar_t* name : {L"MRU 1", L"MRU 3", L"LocationMRU", L"QuickFindMRU", L"StripSearchMRU"})
            // a missing value answers as a failure too: the executor logs each failure
            (void)EraseRegistryValue(key, name);
    }
    return RESULT_SUCCESS;
}

} // namespace Velmorak

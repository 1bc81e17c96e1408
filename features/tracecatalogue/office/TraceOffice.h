// The group "Office": the recently used lists of Word, Excel, PowerPoint and Access, Outlook's
// searches and its temporary attachments. Word's and Excel's lists are emptied through their
// automation servers first, then the registry keys and values that hold the lists go through
// the executor. The installed version decides the registry paths.
#pragma once
#include "features/tracecatalogue/iexplorer/TraceIExplorer.h"
#include "features/tracedestructor/model/TraceGroup.h"

namespace Velmorak {

class CTraceGroupOffice : public CTraceApplicationGroup {
public:
    TStrW GetName() override { return TStrW(L"Office"); }

protected:
    void CreateTraces() override;
};

class CTraceOffice : public CTrace {
public:
    // The major version of the application ("Word", "Excel", "PowerPoint", "Access",
    // "Outlook"): from its program file's version resource, else from the number after the
    // last '.' of its ProgID's "CurVer"; 0 when none is found.
    [[nodiscard]] static int GetOfficeVersion(const wchar_t* application);
    // The first positive version of "Access", "Excel", "PowerPoint", "Word", "Outlook".
    [[nodiscard]] static int GetFirstOfficeVersion();
    // Erases the application's recent-file keys and its "MRU*" settings; 0, or
    // RESULT_NOT_INSTALLED.
    [[nodiscard]] int EraseOfficeRecentLists(const wchar_t* application);
    // Erases the files of Office's recent-files folder (the folders stay); RESULT_NOT_INSTALLED
    // without Office, 0 without a recent-files folder name.
    [[nodiscard]] int EraseOfficeRecentFolder();
    // The application is found at a version from 9 to 99.
    static BOOL IsApplicationInstalled(const wchar_t* application);

protected:
    // The list of the application's automation server emptied and the server quit: 0, 10 when
    // no server can be created, 1 when a call failed or entries are left. Nothing is done under
    // a simulating executor, nor while the application runs (the user's documents are open).
    [[nodiscard]] int EraseAutomationList(bool word);
    // Word and Excel: automation, lists, folder, open and save lists.
    [[nodiscard]] int EraseWordOrExcel(bool word);
};

class CTraceOfficeWordMRU : public CTraceOffice {
public:
    TStrW GetName() override { return TStrW(L"WordMRU"); }
    BOOL IsInstalled() override { return IsApplicationInstalled(L"Word"); }
    [[nodiscard]] int Erase() override { return EraseWordOrExcel(true); }
};

class CTraceOfficeExcelMRU : public CTraceOffice {
public:
    TStrW GetName() override { return TStrW(L"ExcelMRU"); }
    BOOL IsInstalled() override { return IsApplicationInstalled(L"Excel"); }
    [[nodiscard]] int Erase() override { return EraseWordOrExcel(false); }
};

class CTraceOfficePowerPointMRU : public CTraceOffice {
public:
    TStrW GetName() override { return TStrW(L"PowerPointMRU"); }
    BOOL IsInstalled() override { return IsApplicationInstalled(L"PowerPoint"); }
    [[nodiscard]] int Erase() override;
};

class CTraceOfficeAccessMRU : public CTraceOffice {
public:
    TStrW GetName() override { return TStrW(L"AccessMRU"); }
    BOOL IsInstalled() override { return IsApplicationInstalled(L"Access"); }
    [[nodiscard]] int Erase() override;
};

class CTraceOfficeOutlookTempAttachments : public CBrowserTraceIEImpl<CTraceOffice> {
public:
    TStrW GetName() override { return TStrW(L"OutlookTempAttachments"); }
    BOOL IsInstalled() override { return IsApplicationInstalled(L"Outlook"); }
    [[nodiscard]] int Erase() override { return EraseIECache(); }
};

class CTraceOfficeOutlookMRUSearches : public CTraceOffice {
public:
    TStrW GetName() override { return TStrW(L"OutlookMRUSearches"); }
    BOOL IsInstalled() override { return IsApplicationInstalled(L"Outlook"); }
    [[nodiscard]] int Erase() override;
};

} // namespace Velmorak

// CDlgITDDetailsCookies: the cookie traces' details, from the description
// "DETAILS_DLG_COOKIES": the cookie domains found beside the whitelist, with the moves between
// them. It works on its own copies; the caller takes them back after OK.
#pragma once
#include "ui/xmldialog/XmlDialog.h"

namespace Velmorak {

class CUIHost;

class CDlgITDDetailsCookies : public CXMLDialogImpl<CDlgITDDetailsCookies> {
public:
    enum : int {
        ID_LIST_COOKIES = 0,
        ID_LIST_WHITELIST = 1,
    };

    // Orders the rows of one list by their entries' text, without regard to case.
    class CCompareCookiesInList : public IListComparer {
    public:
        explicit CCompareCookiesInList(const TArray<TStrW>& entries) : m_entries(entries) {}
        [[nodiscard]] int Compare(const int* a, const int* b) override;

    private:
        const TArray<TStrW>& m_entries;
    };

    // Runs the dialog modally: 0 with both lists copied back after OK, RESULT_USER_CANCELED
    // with both unchanged otherwise.
    [[nodiscard]] static int Show(CUIHost* ui, TArray<TStrW>& cookies, TArray<TStrW>& whiteList);

    TStrW GetDialogName() override { return TStrW(L"DETAILS_DLG_COOKIES"); }
    void GetHelpTopic(TStrW& topic) override { topic = L"COOKIES"; }
    BOOL OnInitDialog() override;
    void RegisterStandardActions() override;

    TArray<TStrW> m_cookies;
    TArray<TStrW> m_whiteList;

protected:
    void OnBeforeBuild() override;

private:
    void FillCookieList();
    void FillWhiteList();
    void UpdateListStates();
    void OnWhiteListAdd();
    void OnWhiteListRemove();
    void SelectRow(int id, int mark);
};

} // namespace Velmorak

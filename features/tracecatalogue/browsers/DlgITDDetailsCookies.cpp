// The cookies details dialog.
#include "features/tracecatalogue/browsers/DlgITDDetailsCookies.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "product/ui/UI.h"
#include <commctrl.h>
#include <memory>
#include <vector>

namespace Velmorak {

namespace {

class CDomainRow : public IListEntry {
public:
    CDomainRow(int index, const TStrW& text) : m_index(index), m_text(text) {}
    int GetData() override { return m_index; }
    TStrW GetIconSource() override { return TStrW(L"IDI_NOTE"); }
    TStrW GetColumnText(int column) override { return column == 0 ? m_text : TStrW(); }

private:
    int m_index;
    TStrW m_text;
};

bool Contains(const TArray<TStrW>& list, const TStrW& text)
{
    for (const TStrW& entry : list)
        if (entry.GetBuffer() && text.GetBuffer() && !wcscmp(entry.GetBuffer(), text.GetBuffer()))
            return true;
    return false;
}

// Fills the list with the rows of the chosen entries and sorts it.
void Fill(IForm& form, int id, const TArray<TStrW>& entries, const TArray<TStrW>* skip)
{
    std::vector<std::unique_ptr<CDomainRow>> rows;
    CListEntries list;
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (skip && Contains(*skip, entries[i]))
            continue;
        rows.push_back(std::make_unique<CDomainRow>(i, entries[i]));
        list.Add(rows.back().get());
    }
    (void)form.FillListView(id, &list, FALSE); // an empty list shows nothing
    CDlgITDDetailsCookies::CCompareCookiesInList compare(entries);
    form.SortListView(id, &compare);
}

} // namespace

int CDlgITDDetailsCookies::CCompareCookiesInList::Compare(const int* a, const int* b)
{
    if (*a < 0 || *b < 0 || *a >= m_entries.GetCount() || *b >= m_entries.GetCount())
        return 0;
    const wchar_t* left = m_entries[*a].GetBuffer() ? m_entries[*a].GetBuffer() : L"";
    const wchar_t* right = m_entries[*b].GetBuffer() ? m_entries[*b].GetBuffer() : L"";
    return _wcsicmp(left, right);
}

int CDlgITDDetailsCookies::Show(CUIHost* ui, TArray<TStrW>& cookies, TArray<TStrW>& whiteList)
{
    CDlgITDDetailsCookies dialog;
    if (ui)
        dialog.CopyFrom(ui);
    dialog.m_cookies = cookies;
    dialog.m_whiteList = whiteList;
    if (dialog.DoModal() != IDOK)
        return RESULT_USER_CANCELED;
    cookies = dialog.m_cookies;
    whiteList = dialog.m_whiteList;
    return RESULT_SUCCESS;
}

int ShowCookieDetails(TArray<TStrW>& cookies, TArray<TStrW>& whiteList, CUI* ui)
{
    CUI common;
    CUI& service = ui ? *ui : common;
    if (service.AskYesNo(LoadStringTableText(L"IDS_ASK_COOKIE_DIALOG_WARNING"), 1, L"ITD_CookieWarning", 1) != TRUE)
        return RESULT_USER_CANCELED;
    return CDlgITDDetailsCookies::Show(&service, cookies, whiteList);
}

void CDlgITDDetailsCookies::OnBeforeBuild()
{
    SetControlId(L"CtrlListBoxCookies", ID_LIST_COOKIES);
    SetControlId(L"CtrlListBoxWhiteList", ID_LIST_WHITELIST);
    CXMLDialogImpl::OnBeforeBuild();
}

void CDlgITDDetailsCookies::RegisterStandardActions()
{
    RegisterAction(L"OnWhiteListAdd", &CDlgITDDetailsCookies::OnWhiteListAdd);
    RegisterAction(L"OnDoubleClickCookies", &CDlgITDDetailsCookies::OnWhiteListAdd);
    RegisterAction(L"OnWhiteListRemove", &CDlgITDDetailsCookies::OnWhiteListRemove);
    RegisterAction(L"OnDoubleClickWhiteList", &CDlgITDDetailsCookies::OnWhiteListRemove);
    CXMLDialogImpl::RegisterStandardActions();
}

BOOL CDlgITDDetailsCookies::OnInitDialog()
{
    (void)CXMLDialogImpl::OnInitDialog(); // the focus is set below
    FillCookieList();
    FillWhiteList();
    UpdateListStates();
    return TRUE;
}

void CDlgITDDetailsCookies::FillCookieList()
{
    Fill(*this, ID_LIST_COOKIES, m_cookies, &m_whiteList);
}

void CDlgITDDetailsCookies::FillWhiteList()
{
    Fill(*this, ID_LIST_WHITELIST, m_whiteList, nullptr);
}

void CDlgITDDetailsCookies::UpdateListStates()
{
    EnableControl(ID_LIST_COOKIES, m_cookies.IsEmpty() ? FALSE : TRUE);
    EnableControl(ID_LIST_WHITELIST, m_whiteList.IsEmpty() ? FALSE : TRUE);
}

void CDlgITDDetailsCookies::SelectRow(int id, int mark)
{
    HWND list = GetControlWindow(id);
    const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (mark == count)
        --mark;
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
    if (mark < 0 || mark >= count)
        return;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(mark), reinterpret_cast<LPARAM>(&state));
    SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(mark), FALSE);
}

void CDlgITDDetailsCookies::OnWhiteListAdd()
{
    const int index = GetSelectedIndex(ID_LIST_COOKIES);
    if (index < 0 || index >= m_cookies.GetCount())
        return;
    m_whiteList.Add(m_cookies[index]);
    const int mark = int(SendMessageW(GetControlWindow(ID_LIST_COOKIES), LVM_GETSELECTIONMARK, 0, 0));
    FillCookieList();
    FillWhiteList();
    UpdateListStates();
    SelectRow(ID_LIST_COOKIES, mark);
}

void CDlgITDDetailsCookies::OnWhiteListRemove()
{
    const int index = GetSelectedIndex(ID_LIST_WHITELIST);
    if (index < 0 || index >= m_whiteList.GetCount())
        return;
    (void)m_whiteList.RemoveAt(index); // the index is a listed row
    const int mark = int(SendMessageW(GetControlWindow(ID_LIST_WHITELIST), LVM_GETSELECTIONMARK, 0, 0));
    FillCookieList();
    FillWhiteList();
    UpdateListStates();
    SelectRow(ID_LIST_WHITELIST, mark);
}

} // namespace Velmorak

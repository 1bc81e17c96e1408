// Velmorak::PasswordManager::CDlgHVREditEntry: the entry editor, the modal dialog in which the
// user changes or creates one password record (title, user name, password, web address, notes,
// category, and whether captured forms may be filled with it), built from its dialog
// description.
#pragma once
#include "ui/xmldialog/XmlDialog.h"

namespace Velmorak {

class CUI;

namespace PasswordManager {

class CPasswordDatabase;
class CPasswordEntry;

// What RunEditEntryDialog answers.
enum : int {
    EDITOR_CANCELLED = 0,
    EDITOR_CONFIRMED = 1,  // the title is the one the record had
    EDITOR_RENAMED = 2,
    EDITOR_DELETE = 3,
};

class CDlgHVREditEntry : public CXMLDialogImpl<CDlgHVREditEntry> {
public:
    // The ids the editor gives the description's control names.
    enum : int {
        ID_TITLE = 0,         // CtrlTitle: the title, shortened to fit
        ID_ICON = 1,          // CtrlIcon
        ID_GOONLINE = 2,      // CtrlButtonGoOnline
        ID_GENERATEPW = 3,    // CtrlButtonGeneratePW
        ID_CATEGORY = 4,      // CtrlComboCategory
        ID_DELETE = 5,        // CtrlButtonDelete
        ID_SHOWHIDE = 6,      // CtrlButtonShowHide
        ID_PASSWORD = 7,      // CtrlEditPassword
        ID_EDITID = 8,        // CtrlEditID
        ID_INFO = 9,          // CtrlEditInfo
        ID_URL = 10,          // CtrlEditURL
        ID_USERNAME = 11,     // CtrlEditUsername
        ID_AUTOFILL = 12,     // CtrlCheckAutofillPassword
        END_DELETE = 3,       // the dialog's end value of a delete
    };

    // The record is written directly; the database lists the categories. The questions and
    // messages go through the owner's UI service, with the editor as their parent.
    CDlgHVREditEntry(CUI& owner, CPasswordDatabase* database, CPasswordEntry& record, bool isNew,
                     IProductHost* product);
    ~CDlgHVREditEntry() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void RegisterStandardActions() override;
    // Between the two layout passes of every refresh.
    void OnLayoutRepaint() override { UpdateControls(); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The show/hide caption for a Windows version code: U+25CF on XP and Server 2003, else '*'.
    static const wchar_t* ShowHideCaption(int windowsVersion);

protected:
    void OnBeforeBuild() override;

private:
    void UpdateControls();
    void LoadFields();
    void StoreFields();
    void FillCategories();
    void OnChangeEditId() { RefreshLayout(); }
    void OnChangeEditUrl() { RefreshLayout(); }
    void OnButtonGeneratepw();
    void OnButtonDelete();
    void OnButtonGoonline();
    void OnButtonShowhide();
    void OnSelchangeComboCategory();
    void End(INT_PTR result);

    CUI& m_owner;
    CPasswordDatabase* m_database;
    CPasswordEntry& m_record;
    int m_isNew;
    IProductHost* m_product;  // kept for the owner; the editor does not use it
};

// Runs the editor modally over the record: 0 cancelled, closed or not opened (another instance
// is open), 1 confirmed with the title the record had, 2 confirmed with another title, 3 the
// user asked to delete the record. The parent is the owner's window when it still is one.
[[nodiscard]] int RunEditEntryDialog(CUI& owner, IProductHost* product, CPasswordDatabase* database, CPasswordEntry& record,
                       bool isNew);

} // namespace PasswordManager
} // namespace Velmorak

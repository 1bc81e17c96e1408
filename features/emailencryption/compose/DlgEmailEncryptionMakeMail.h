// CDlgEmailEncryptionMakeMail: the e-mail encryption feature's main window. The user types a
// message text, collects files and folders in the attachment list and then sends the encrypted
// package through the mail client or saves it to a file. The content stays after a Send or Save;
// closing with content that was neither sent nor saved as it stands asks whether to save it first.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "product/ui/UI.h"
#include "ui/xmldialog/XmlDialog.h"

namespace Velmorak {
namespace EmailEncryption {

// Whether Send can reach a mail program: Simple MAPI is switched on and the registered mail
// client (HKEY_LOCAL_MACHINE "Software\Clients\Mail") names a library that is there.
bool HasUsableMailClient();

class CDlgEmailEncryptionMakeMail : public CXMLDialogImpl<CDlgEmailEncryptionMakeMail> {
public:
    // The ids the description's control names are bound to.
    enum : int {
        ID_BUTTONSEND = 2,
        ID_BUTTONADDFILE = 3,
        ID_BUTTONSAVE = 4,
        ID_EDITTEXT = 6,
        ID_LISTATTACHMENTS = 7,
    };
    // The smallest window, in pixels.
    static constexpr int MIN_WIDTH = 300;
    static constexpr int MIN_HEIGHT = 200;

    // ui: the feature's UI service (product, feature, context), borrowed; the roads' questions
    // and messages go through it, over this window while it is open.
    explicit CDlgEmailEncryptionMakeMail(CUI& ui);
    ~CDlgEmailEncryptionMakeMail() override;

    TStrW GetDialogName() override { return TStrW(L"DLG_EMAILENCRYPTION"); }
    DWORD GetDialogStyle() override;
    void RegisterStandardActions() override;
    BOOL OnInitDialog() override;
    // Enter and the description's "OnOK": the window stays open.
    void OnOK() override {}
    // Escape, the close box and "OnCancel": see Close.
    void OnCancel() override { (void)Close(); }

    // Ends the window, after asking whether to save a changed content first: Yes saves and
    // ends only when the package was saved; No ends; Cancel keeps it open. 0 when it ended.
    [[nodiscard]] int Close();
    // Whether there is content that would be lost: after a successful Send or Save, a text or
    // attachment list other than the one that went; before, an attachment or a text other than
    // the one shown at the start.
    bool HasChanges();

    // The handlers of the description's actions. The roads show their own messages; Send says
    // when the mail went to the mail program and, before anything is built, when there is no
    // mail program. The results are the roads' (0 done; 50 no mail program).
    [[nodiscard]] int OnButtonSend();
    [[nodiscard]] int OnButtonSave();
    void OnButtonAddfile();
    void ActionRemoveFile();
    void OnAttachmentsContextMenu();

    // Adds the paths that are not listed yet and shows the list again.
    void AddFiles(const TArray<TStrW>& paths);
    // Removes the entries of the given list indices (any order) and shows the list again.
    void RemoveFiles(TArray<int, int> indices);
    const TArray<TStrW>& GetAttachments() const { return m_attachments; }

protected:
    void OnAfterBuild() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The list sorted and shown, one row per entry with its last path component.
    void RefillList();
    void RememberDoneContent(const TStrW& text);
    void ActionAddFile() { OnButtonAddfile(); }
    // the menu's actions: the buttons' handlers show their own failures
    void ActionSend() { (void)OnButtonSend(); }
    void ActionSave() { (void)OnButtonSave(); }

    CUI& m_ui;
    HWND m_callerOwner;
    TArray<TStrW> m_attachments;
    TStrW m_startText;
    // the content of the last successful Send or Save
    bool m_doneValid = false;
    TStrW m_doneText;
    TArray<TStrW> m_doneAttachments;
};

} // namespace EmailEncryption
} // namespace Velmorak

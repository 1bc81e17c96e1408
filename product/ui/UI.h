// Velmorak::CUI: the user-interface service that every dialog, feature and the product carry. Its
// context (CUIHost) says on whose behalf a window is shown; its operations show the suite's
// common dialogs. It is what the window library knows as its host and what the encrypted-file
// code shows its messages through (IErrorUI).
#pragma once
#include "core/base/Result.h"
#include "core/containers/Array.h"
#include "crypto/format/EncryptedFileError.h"
#include "ui/host/UIHost.h"
#include <memory>

namespace Velmorak {

class CProduct;
class CFeature;
class CPassword;
class IPasswordValidator;
class IPasswordPolicy;
class CVariant;
struct CNewPasswordOptions;
struct CGetPasswordOptions;
class IKeyDevice;
class IProgressDlg;
class IWaitDlg;
class IPopupDlg;
class ITask;
class CTaskChain;
class IConfigPanel;

// The interface version products and features report; another one still works but is reported
// to developers.
constexpr int UI_INTERFACE_VERSION = 64;

// The window property that the form fill's window hook honours: a window that carries it with a
// non-zero value is neither filled nor captured.
constexpr wchar_t UI_IGNOREDIALOG_PROPERTY[] = L"0AC11C53-5EE9-4660-BADA-C860061FFB0D-IgnoreDialog";
// Option bits of GetPasswordDlg and GetNewPasswordDlg.
enum : int {
    UI_PASSWORD_IGNOREDIALOG = 0x1, // the dialog's window carries UI_IGNOREDIALOG_PROPERTY = 1
};

class CUI : public CUIHost, public IErrorUI {
public:
    CUI() = default;
    ~CUI() override = default;

    // Takes the other's product and feature, and its context unless it is null.
    void CopyFrom(const CUIHost* other) override;
    // Dialogs take over their caller's context this way.
    virtual void Assign(const CUI* other) { CopyFrom(other); }

    using CUIHost::SetProduct;
    using CUIHost::SetFeature;
    CProduct* GetProductObject() const { return m_productObject; }
    CFeature* GetFeatureObject() const { return m_featureObject; }
    // Store the object whatever interface version it reports, and return that version.
    [[nodiscard]] virtual int SetProduct(CProduct* product);
    [[nodiscard]] virtual int SetFeature(CFeature* feature);

    // The common dialogs. Those whose dialogs do not exist yet answer RESULT_NOT_IMPLEMENTED
    // (interfaces: null) and show nothing.
    [[nodiscard]] virtual int ShowDiagnostics();
    [[nodiscard]] virtual int ShowAbout();
    [[nodiscard]] virtual int ShowInformation(const wchar_t* text, const wchar_t* dontShowKey, int dontShowValue);
    [[nodiscard]] virtual int ShowWarning(const wchar_t* text, const wchar_t* dontShowKey, int dontShowValue);
    [[nodiscard]] virtual int ShowLockedByAdmin(int allowed);
    [[nodiscard]] virtual int AskYesNo(const wchar_t* text, int yesIsDefault, const wchar_t* dontShowKey, int dontShowValue);
    [[nodiscard]] virtual int ShowCountdown(const wchar_t* text, int seconds, int yesIsDefault, const wchar_t* dontShowKey,
                              int dontShowValue);
    [[nodiscard]] virtual int AskQuestion(const wchar_t* text, int defaultResult, const wchar_t* dontShowKey, int dontShowValue);
    [[nodiscard]] virtual int AskCustomButtons(const wchar_t* text, int ignored, const wchar_t* first, const wchar_t* second,
                                 const wchar_t* third, int defaultButton);
    [[nodiscard]] virtual int GetTextFromUser(const wchar_t* text, TStrW& value, int readOnly, const wchar_t* hint);
    [[nodiscard]] virtual int Reserved19(int, int, int) { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] virtual int RunProductUpdate(int mode);
    [[nodiscard]] virtual int RunWizard(ITask* page, const wchar_t* dialogName);
    [[nodiscard]] virtual int ShowMessage(const wchar_t* text, int buttons, int icon, int layout, const wchar_t* dontShowKey,
                            int dontShowValue, int defaultResult);
    [[nodiscard]] virtual int RunCommonDlg(ITask* page, int buttons, int icon, int layout, const wchar_t* dontShowKey,
                             int dontShowValue, int defaultResult);
    // The configuration dialog with the caller's panels (kept alive by the caller), the General
    // page first when asked, the developer pages last when asked; a non-empty title replaces
    // the standard one. 0 after OK, 40 after Cancel, 1 otherwise (product/config/ConfigDlg.cpp).
    [[nodiscard]] virtual int ShowConfiguration(const TArray<IConfigPanel*, IConfigPanel*>* panels, int developer, int general,
                                  const wchar_t* title);
    // A progress dialog the caller owns (empty when none could be made).
    virtual std::unique_ptr<IProgressDlg> CreateProgressDlg(const wchar_t* text, int cancellable);
    virtual std::unique_ptr<IProgressDlg> CreateProgressDlgDefault();
    virtual IWaitDlg* CreateWaitDlg(const wchar_t* text, int cancellable, int waitBar);
    virtual IPopupDlg* ShowPopupMessage(const wchar_t* text);
    virtual IPopupDlg* ShowPopup(ITask* page);
    virtual void Reserved30(int) {}
    // A generated password written to the key device once it is present (KeyDeviceService.h):
    // 0 and the password's text, or 40 cancelled.
    [[nodiscard]] virtual int GetNewPasswordWithKeyDevice(CPassword& password, IKeyDevice* device);
    // The new-password page with the text above its boxes, the policy it checks against and the
    // options (CNewPasswordOptions, PasswordService.h). 0 and the new password in password, or
    // the page's result (40 cancelled) with password unchanged.
    [[nodiscard]] virtual int GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                                  const CNewPasswordOptions& options);
    // The password under password's identifier on the device, after asking the user to insert
    // it; the password page with an explanation when that does not work out.
    [[nodiscard]] virtual int GetPasswordFromKeyDevice(CPassword& password, IPasswordValidator* validator, IKeyDevice* device);
    // The password page: 0 and the accepted text (typed, its hashed form, or from a key device),
    // or 40 cancelled.
    [[nodiscard]] virtual int GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                               const CGetPasswordOptions& options);
    // The chain of GetNewPasswordWithKeyDevice for the caller to run and delete; null when the
    // key-device pages are not installed.
    virtual CTaskChain* CreateGetNewPasswordTaskChainKeyDevice(CPassword& password, IKeyDevice* device);
    // Non-zero when the password's type is not "TEXT".
    [[nodiscard]] virtual int IsNonTextPassword(const CPassword& password);
    // The localised quality text of a strength in bits.
    virtual TStrW GetPasswordQualityText(int strength);
    // 0 when the password is on no bad-password list or the user wants it all the same; else
    // the answer (40 for No).
    [[nodiscard]] virtual int AskUseBadPassword(const CPassword& password);
    // The generator: 0 and the password (emptied first), or the result of the step that stopped.
    [[nodiscard]] virtual int GeneratePasswordDlg(TStrW& password);
    // The encrypted-file messages come through IErrorUI::ShowEncryptedFileError.
    virtual void Reserved41() {}
    [[nodiscard]] virtual int ShowHelp(const wchar_t* topic);
    virtual void Reserved43() {}
    virtual void Reserved44() {}
    // Random bytes from mouse movement: as many as data holds now. 0 and data replaced, or 40
    // with data unchanged.
    [[nodiscard]] virtual int GetRandomDataFromUser(CVariant& data);
    // The text of a string-table key in the current language; the key when the table has none.
    virtual TStrW LoadString(const wchar_t* id);
    virtual HBITMAP LoadBitmapFromModule(int id);
    virtual HICON LoadIconFromResources(const wchar_t* name);
    virtual HICON LoadIconFromModule(int id);
    virtual HICON LoadSmallIconFromResources(const wchar_t* name);
    virtual HICON LoadSmallIconFromModule(int id);
    virtual HCURSOR LoadCursorFromResources(const wchar_t* name);
    virtual HCURSOR LoadCursorFromModule(int id);
    virtual std::unique_ptr<CBitmapResource> LoadBitmapFromResources(const wchar_t* name);
    // Replaces every descendant's text written as a string-table key in angle brackets with
    // the localised text (LocalizedText.h); RESULT_SUCCESS, also for a handle that is no window.
    [[nodiscard]] virtual int LocalizeChildWindows(HWND window);

    // The error dialog: the text and, unless the code is 0, a line naming the code
    // (ErrorMessage.h), shown through ShowMessage with OK only and the error icon. The
    // encrypted-file messages come this way too, and take their texts from the string table.
    void ErrorDlg(const wchar_t* message, int code) override;
    TStrW GetText(const wchar_t* key) override { return LoadString(key); }

private:
    CProduct* m_productObject = nullptr;
    CFeature* m_featureObject = nullptr;
};

} // namespace Velmorak

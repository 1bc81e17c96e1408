// CTaskGetNewPassword: the page on which the user chooses a new password: typed twice, rated on
// a five-segment meter, checked against the password policy and the bad-password lists, and
// handed out in its hashed form unless the caller asks for the typed text.
#pragma once
#include "core/resources/BitmapResource.h"
#include "crypto/keys/Password.h"
#include "passwords/quality/BadPasswordLists.h"
#include "product/task/TTask.h"
#include "product/ui/PasswordService.h"
#include <windows.h>

namespace Velmorak {

class IPasswordPolicy;

class CTaskGetNewPassword : public CTaskDefault<CTaskGetNewPassword>, public CPassword {
public:
    // The control ids of the page.
    enum : int {
        PASSWORD_BOX = 0,
        CONFIRM_BOX = 1,
        QUALITY_LABEL = 2,
        QUALITY_TEXT = 3,
        DICTIONARY_LINK = 4,
        DICTIONARY_BULLET = 5,
        POLICY_LINK = 6,
        POLICY_BULLET = 7,
        FIRST_SEGMENT = 8,   // to 12
        SEGMENT_TIP = 13,
        KEY_DEVICE_BOX = 14,
    };
    static constexpr int SEGMENTS = 5;

    // The policy is not owned and outlives the page. The bad-password lists are those beside
    // the program unless a folder is given.
    explicit CTaskGetNewPassword(IPasswordPolicy* policy, const wchar_t* listFolder = nullptr);
    ~CTaskGetNewPassword() override;

    void SetPolicy(IPasswordPolicy* policy);
    // Set: a typed password is handed out as typed.
    void SetPlainPassword(int plain) { m_plainPassword = plain; }
    // Set: while shown, the page's window carries UI_IGNOREDIALOG_PROPERTY = 1, so the form
    // fill's window hook leaves it alone.
    void SetIgnoreDialog(int ignore) { m_ignoreDialog = ignore; }
    // The caller's password (its strings and number) before the page is shown.
    void SetInitialPassword(const CPassword& password) { CPassword::operator=(password); }

    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int OnPageShown() override;
    // The leave check on OK: asks before a listed password is taken, settles the type and
    // hashes the text.
    [[nodiscard]] int VetoNext() override { return ValidateNewPassword(); }
    void OnIdle() override;

    [[nodiscard]] int ValidateNewPassword();
    void OnPasswordChanged();
    void OnDictionaryLinkClicked();
    void OnPolicyLinkClicked();

    // What the page shows: the meter's level (-2 for the reserved word, else 0 to 5) and the
    // number of lit segments.
    [[nodiscard]] int GetQualityLevel() const { return m_level; }
    [[nodiscard]] int GetLitSegments() const;

private:
    void ResetPolicyState();
    void StoreEnteredPassword();
    bool IsEmptyEntry();
    bool Matches();
    bool PassesPolicy();
    bool IsAcceptable();
    bool IsListed();
    void UpdateNextButton();
    void UpdatePolicyHint();
    void UpdateQuality();
    void ShowQuality(int level);
    void UpdateBitsTooltip();
    void PlaceMeterAndBullets();

    IPasswordPolicy* m_policy = nullptr;
    int m_keyDeviceAllowed = 0;
    int m_textForbidden = 0;
    int m_keyDeviceTicked = 0;
    int m_plainPassword = 0;
    int m_ignoreDialog = 0;
    HWND m_markedWindow = nullptr; // the window that carries the ignore-dialog property
    CBadPasswordLists m_lists;
    CBitmapResource m_segmentOff;
    CBitmapResource m_segmentOn;
    CBitmapResource m_bullet;
    int m_lit[SEGMENTS] = {};
    int m_level = 0;
    DWORD m_lastLookup = 0;
    int m_lookupDone = 0;
    TStrW m_reservedWord;
};

// The question before a listed password is taken, through a copy of the service whose large
// icon is the bad-password icon: 0 for Yes, 40 for No or a close.
[[nodiscard]] int AskUseListedPassword(CUI& ui);

// The UI service's new-password operation: the page alone in the common dialog (OK and
// Cancel on the new-password background, the product's picture); the page's password back
// into the caller's on 0. Storing on a key device is not built yet: a password of that type
// comes back with RESULT_NOT_IMPLEMENTED, stored nowhere.
[[nodiscard]] int RunNewPasswordPage(CUI& ui, const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                       const CNewPasswordOptions& options, const wchar_t* listFolder = nullptr);

} // namespace Velmorak

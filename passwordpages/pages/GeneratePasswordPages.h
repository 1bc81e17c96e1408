// The password generator's pages: the setup page (length, character classes and the strength
// they give) and the output page (the password, masked, with a button that shows it).
#pragma once
#include "passwords/generator/PasswordGenerator.h"
#include "product/task/TTask.h"

namespace Velmorak {

class CTaskGeneratePasswordSetup : public CTaskDefault<CTaskGeneratePasswordSetup> {
public:
    enum : int {
        CAPTION = 0,
        LENGTH_LABEL = 1,
        SMALL_BOX = 2,
        CAPITALS_BOX = 3,
        NUMBERS_BOX = 4,
        SPECIALS_BOX = 5,
        SECURITY_LABEL = 6,
        STRENGTH_BAR = 7,
        BITS_LABEL = 8,
        QUALITY_LABEL = 9,
        LENGTH_BOX = 10,
        LENGTH_UPDOWN = 11,
    };
    static constexpr unsigned MAXIMUM_BITS = 128;

    ~CTaskGeneratePasswordSetup() override { m_strengthText.Empty(); }

    const CGeneratePasswordOptions& GetOptions() const { return m_options; }
    void SetOptions(const CGeneratePasswordOptions& options) { m_options = options; }
    const TStrW& GetStrengthText() const { return m_strengthText; }

    [[nodiscard]] int CreateControls() override;
    void OnOptionsChanged();

private:
    void ArrangeClassesInTwoColumns();
    void UpdateStrength();

    CGeneratePasswordOptions m_options;
    TStrW m_strengthText;
};

class CTaskGeneratePasswordOutput : public CTaskDefault<CTaskGeneratePasswordOutput> {
public:
    enum : int { RESULT_LABEL = 0, PASSWORD_LABEL = 1, PASSWORD_BOX = 2, SHOW_BUTTON = 3 };

    ~CTaskGeneratePasswordOutput() override { m_password.Empty(); }
    // The argument is wiped.
    void SetPassword(TStrW password)
    {
        m_password = password;
        password.Empty();
    }

    const TStrW& GetPassword() const { return m_password; }

    [[nodiscard]] int CreateControls() override;
    void OnShowClicked();

private:
    TStrW m_password;
};

// The UI service's generator: the setup page, random bytes from mouse movement, the output
// page; 0 and the password, or the result of the step that stopped (40 for a cancel).
[[nodiscard]] int GeneratePasswordDlg(CUI& ui, TStrW& password);

} // namespace Velmorak

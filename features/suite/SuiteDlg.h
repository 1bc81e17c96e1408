// CSuiteDlg: the suite's start window, built from the description "DLG_SUITE": a button for each
// program of the suite; pointing at one shows that program's panel instead of the general one,
// clicking it opens the program in a process of its own; a program that is not part of this build
// says so when its button is clicked.
#pragma once
#include "ui/xmldialog/XmlDialog.h"

namespace Velmorak {

class CProduct;

// Control numbers the dialog gives the description's elements: button n belongs to panel
// SUITE_FIRST_PANEL + n and to the feature SUITE_FEATURE_IDS[n].
enum : int {
    SUITE_BUTTON_COUNT = 10,
    SUITE_GENERAL_PANEL = 10,
    SUITE_FIRST_PANEL = 11,
};
extern const wchar_t* const SUITE_FEATURE_IDS[SUITE_BUTTON_COUNT];

class CSuiteDlg : public CXMLDialogImpl<CSuiteDlg> {
public:
    // The product whose features the window lists (borrowed; may be null).
    explicit CSuiteDlg(CProduct* product = nullptr) : m_productObject(product) {}

    TStrW GetDialogName() override { return TStrW(L"DLG_SUITE"); }
    BOOL OnInitDialog() override;
    // F1 and the help message: the product's help index.
    void Help() override;

protected:
    void OnBeforeBuild() override;
    void FillTagMap(CTagMap& tags) override;

private:
    void OnButtonClick();
    void OnButtonEnter();
    void OnButtonLeave();
    // Tells the user that the program of button n is not part of this build.
    void ReportMissingFeature(int n);
    // The button's number from the control that sent the event; -1 for another control.
    [[nodiscard]] int CurrentButton() const;

    CProduct* m_productObject;
};

} // namespace Velmorak

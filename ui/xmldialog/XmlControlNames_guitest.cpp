// Tests of element names and their control ids, handed out by a real form.
#include "ui/xmldialog/XmlControlNames.h"
#include "ui/form/FormBase.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

// Ids are handed out without a window.
class CNamesForm : public TFormBase<IForm, CWnd> {
};

} // namespace

TEST(XmlControlNames, NamesKeepTheirIds)
{
    CNamesForm form;
    CXmlControlNames names;
    int ok = names.GetControlId(form, L"OK", false);
    int cancel = names.GetControlId(form, L"Cancel", false);
    EXPECT_NE(ok, cancel);
    EXPECT_EQ(ok, names.GetControlId(form, L"OK", false));
    EXPECT_EQ(ok, names.GetControlId(form, L"OK", true));
    EXPECT_EQ(-1, names.GetControlId(form, L"ok", true));   // names are case-sensitive

    int next = form.AllocateControlId();
    // An unknown name with lookup only takes no id from the form.
    EXPECT_EQ(-1, names.GetControlId(form, L"Unknown", true));
    EXPECT_EQ(next + 1, form.AllocateControlId());
}

TEST(XmlControlNames, EmptyNamesAreNeverRemembered)
{
    CNamesForm form;
    CXmlControlNames names;
    EXPECT_EQ(-1, names.GetControlId(form, L"", true));
    EXPECT_EQ(-1, names.GetControlId(form, nullptr, true));
    int first = names.GetControlId(form, L"", false);
    EXPECT_NE(first, names.GetControlId(form, L"", false));
}

TEST(XmlControlNames, FixedIdsWinAndAreNotReplaced)
{
    CNamesForm form;
    CXmlControlNames names;
    names.SetControlId(L"OK", IDOK);
    names.SetControlId(L"OK", 77);
    EXPECT_EQ(IDOK, names.GetControlId(form, L"OK", false));
    int help = names.GetControlId(form, L"Help", false);
    names.SetControlId(L"Help", 78);
    EXPECT_EQ(help, names.GetControlId(form, L"Help", true));
}

TEST(XmlControlNames, GroupsAreCreatedOnFirstUse)
{
    CXmlControlNames names;
    EXPECT_EQ(0, names.GetGroup(L"Mode").GetCount());
    names.GetGroup(L"Mode").Add(5);
    names.GetGroup(L"Mode").Add(6);
    EXPECT_EQ(2, names.GetGroup(L"Mode").GetCount());
    EXPECT_EQ(0, names.GetGroup(L"Other").GetCount());
}

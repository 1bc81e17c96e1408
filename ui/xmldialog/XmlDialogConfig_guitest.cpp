// Configuration bindings of described dialogs, on a real form and real registry values.
#include "ui/xmldialog/XmlDialogConfig.h"
#include "core/registry/Config.h"
#include "core/testing/TestRegistryKey.h"
#include "ui/testing/TestForm.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

const wchar_t KEY_CONFIG_DIALOG[] = L"Dialog";
const wchar_t VALUE_FLAG[] = L"Flag";
const wchar_t VALUE_COUNT[] = L"Count";
const wchar_t VALUE_TEXT[] = L"Text";

enum : int { CHECK = 1, COMBO = 2 };

class XmlDialogConfig : public TFormFixture<CPlainForm> {
protected:
    void SetUp() override
    {
        TFormFixture::SetUp();
        m_form.AddCheckBox(CHECK, L"check", FALSE);
        TArray<TStrW> options;
        options.Add(TStrW(L"zero"));
        options.Add(TStrW(L"one"));
        options.Add(TStrW(L"two"));
        m_form.AddComboBox(COMBO, L"", &options, CBS_DROPDOWNLIST);
    }
    DWORD Sync(int id, const wchar_t* element, int direction)
    {
        return SyncConfigBinding(m_form, id, element, m_bool, m_string, m_dword, direction);
    }
    DWORD Stored(const wchar_t* name)
    {
        return m_config.ReadDWORD(HKEY_CURRENT_USER, KEY_CONFIG_DIALOG, name);
    }

    CTestRegistryKey m_key;
    CConfig m_config{m_key.Path()};
    CConfigItem<int, KEY_CONFIG_DIALOG, VALUE_FLAG, CONFIG_ITEM_ORDINARY> m_flag{&m_config, 1};
    CConfigItem<unsigned long, KEY_CONFIG_DIALOG, VALUE_COUNT, CONFIG_ITEM_POLICY> m_count{&m_config, 7};
    CConfigItem<TStrW, KEY_CONFIG_DIALOG, VALUE_TEXT, CONFIG_ITEM_ORDINARY> m_text{&m_config, L"default"};
    IConfigItemBOOL* m_bool = nullptr;
    IConfigItemCStr* m_string = nullptr;
    IConfigItemDWORD* m_dword = nullptr;
};

} // namespace

// A stored 5 checks the box; writing back stores 1, because the check state differs from 5.
TEST_F(XmlDialogConfig, CheckBoxWithDWORDItem)
{
    m_dword = &m_count;
    m_count.WriteUser(5);
    EXPECT_EQ(0u, Sync(CHECK, L"checkbox", SYNC_FROM_ITEMS));
    EXPECT_EQ(1, m_form.GetCheck(CHECK));
    EXPECT_EQ(DWORD(CONFIG_ITEM_POLICY), Sync(CHECK, L"checkbox", SYNC_TO_ITEMS));
    EXPECT_EQ(1u, Stored(VALUE_COUNT));
    // nothing differs any more
    EXPECT_EQ(0u, Sync(CHECK, L"checkbox", SYNC_TO_ITEMS));
}

TEST_F(XmlDialogConfig, CheckBoxStatesAgainstStoredValues)
{
    struct Row {
        const char* name;
        bool useBool, useDword, useString;
        bool stored;       // a value is in the registry before
        DWORD storedValue;
        int check;         // the check state set before writing
        int checkedFrom;   // the state after reading from the items
        DWORD flags;       // what writing back reports
    } rows[] = {
        // a BOOL item whose value is missing reads as 0 here, not as its default 1
        {"missing BOOL", true, false, false, false, 0, 1, 0, CONFIG_ITEM_ORDINARY},
        {"BOOL set", true, false, false, true, 1, 1, 1, 0},
        {"BOOL wins over DWORD", true, true, false, true, 0, 0, 0, 0},
        {"DWORD 0", false, true, false, true, 0, 1, 0, CONFIG_ITEM_POLICY},
        {"only a string item", false, false, true, true, 0, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_flag.DeleteFromOwnRoot();
        m_count.DeleteFromOwnRoot();
        if (row.stored) {
            m_flag.WriteUser(int(row.storedValue));
            m_count.WriteUser(row.storedValue);
        }
        m_bool = row.useBool ? &m_flag : nullptr;
        m_dword = row.useDword ? &m_count : nullptr;
        m_string = row.useString ? &m_text : nullptr;
        m_form.SetCheck(CHECK, 1 - row.checkedFrom);
        Sync(CHECK, L"checkbox", SYNC_FROM_ITEMS);
        EXPECT_EQ(row.checkedFrom, m_form.GetCheck(CHECK));
        m_form.SetCheck(CHECK, row.check);
        EXPECT_EQ(row.flags, Sync(CHECK, L"checkbox", SYNC_TO_ITEMS));
    }
}

TEST_F(XmlDialogConfig, ComboBoxIndexAndText)
{
    m_dword = &m_count;
    m_string = &m_text;
    m_count.WriteUser(2);
    Sync(COMBO, L"combobox", SYNC_FROM_ITEMS);
    EXPECT_EQ(2, m_form.GetSelectedIndex(COMBO));
    // the index is as stored; the text differs from the stored default and is written
    EXPECT_EQ(DWORD(CONFIG_ITEM_ORDINARY), Sync(COMBO, L"combobox", SYNC_TO_ITEMS));
    EXPECT_EQ(std::wstring(L"two"), std::wstring(m_text.ReadEffective()));
    m_form.SetEditSelection(COMBO, 1, -1, FALSE);
    EXPECT_EQ(DWORD(CONFIG_ITEM_ORDINARY | CONFIG_ITEM_POLICY), Sync(COMBO, L"combobox", SYNC_TO_ITEMS));
    EXPECT_EQ(1u, Stored(VALUE_COUNT));
    EXPECT_EQ(0u, Sync(COMBO, L"combobox", SYNC_TO_ITEMS));
}

TEST_F(XmlDialogConfig, OtherElementsMoveNothing)
{
    m_bool = &m_flag;
    m_count.WriteUser(3);
    m_dword = &m_count;
    m_form.SetCheck(CHECK, 1);
    EXPECT_EQ(0u, Sync(CHECK, L"radiobutton", SYNC_TO_ITEMS));
    EXPECT_FALSE(m_flag.Exists());
    EXPECT_EQ(0u, Sync(CHECK, L"label", SYNC_FROM_ITEMS));
    EXPECT_EQ(1, m_form.GetCheck(CHECK));
}

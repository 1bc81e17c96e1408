// Configuration bindings of described dialogs.
#include "ui/xmldialog/XmlDialogConfig.h"
#include "core/registry/ConfigItem.h"
#include "ui/form/Form.h"

namespace Velmorak {

namespace {

// An item that holds no value reads as 0 or empty here, whatever its own default: a binding
// compares with what is stored.
int StoredValue(IConfigItemBOOL& item)
{
    return item.Exists() ? item.ReadEffective() : 0;
}
DWORD StoredValue(IConfigItemDWORD& item)
{
    return item.Exists() ? item.ReadEffective() : 0;
}
TStrW StoredValue(IConfigItemCStr& item)
{
    return item.Exists() ? item.ReadEffective() : TStrW();
}

DWORD CheckBoxToItems(IForm& form, int id, IConfigItemBOOL* boolItem, IConfigItemDWORD* dwordItem)
{
    int checked = form.GetCheck(id) ? 1 : 0;
    if (boolItem) {
        if (StoredValue(*boolItem) == checked)
            return 0;
        boolItem->WriteUser(checked);
        return boolItem->GetFlags();
    }
    if (dwordItem) {
        DWORD value = checked ? 1 : 0;
        if (StoredValue(*dwordItem) == value)
            return 0;
        dwordItem->WriteUser(value);
        return dwordItem->GetFlags();
    }
    return 0;
}

void CheckBoxFromItems(IForm& form, int id, IConfigItemBOOL* boolItem, IConfigItemDWORD* dwordItem)
{
    int checked = 0;
    if (boolItem)
        checked = StoredValue(*boolItem) ? 1 : 0;
    else if (dwordItem)
        checked = StoredValue(*dwordItem) ? 1 : 0;
    form.SetCheck(id, checked);
}

DWORD ComboBoxToItems(IForm& form, int id, IConfigItemCStr* stringItem, IConfigItemDWORD* dwordItem)
{
    DWORD flags = 0;
    if (dwordItem) {
        DWORD index = DWORD(form.GetSelectedIndex(id));
        if (StoredValue(*dwordItem) != index) {
            dwordItem->WriteUser(index);
            flags |= dwordItem->GetFlags();
        }
    }
    if (stringItem) {
        TStrW text = form.GetControlText(id);
        if (StoredValue(*stringItem) != text) {
            stringItem->WriteUser(text);
            flags |= stringItem->GetFlags();
        }
    }
    return flags;
}

void ComboBoxFromItems(IForm& form, int id, IConfigItemCStr* stringItem, IConfigItemDWORD* dwordItem)
{
    if (dwordItem)
        form.SetEditSelection(id, int(StoredValue(*dwordItem)), -1, FALSE);
    else if (stringItem)
        form.SetControlText(id, StoredValue(*stringItem));
}

} // namespace

DWORD SyncConfigBinding(IForm& form, int id, const wchar_t* element, IConfigItemBOOL* boolItem,
                        IConfigItemCStr* stringItem, IConfigItemDWORD* dwordItem, int direction)
{
    TStrW kind(element);
    bool toItems = direction == SYNC_TO_ITEMS;
    if (kind == L"checkbox") {
        if (toItems)
            return CheckBoxToItems(form, id, boolItem, dwordItem);
        CheckBoxFromItems(form, id, boolItem, dwordItem);
    } else if (kind == L"combobox") {
        if (toItems)
            return ComboBoxToItems(form, id, stringItem, dwordItem);
        ComboBoxFromItems(form, id, stringItem, dwordItem);
    }
    return 0;
}

DWORD SyncConfigBindings(IForm& form, const CXmlConfigBindings& bindings, int direction)
{
    DWORD flags = 0;
    for (const auto& entry : bindings) {
        const CXmlConfigBinding& binding = entry.second;
        flags |= SyncConfigBinding(form, entry.first, binding.m_element.GetName(), binding.m_bool, binding.m_string,
                                   binding.m_dword, direction);
    }
    return direction == SYNC_TO_ITEMS ? flags : 0;
}

} // namespace Velmorak

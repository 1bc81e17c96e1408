// Moving values between the controls of a described dialog and the configuration items they
// are bound to: check boxes hold a BOOL (or a DWORD taken as 0 or 1), combo boxes a DWORD
// index and a text.
#pragma once
#include "ui/xmldialog/XmlFormParser.h"
#include <windows.h>

namespace Velmorak {

class IForm;
class IConfigItemBOOL;
class IConfigItemCStr;
class IConfigItemDWORD;

enum : int {
    SYNC_TO_ITEMS = 0,    // control values into the items
    SYNC_FROM_ITEMS = 1,  // item values into the controls
};

// One binding: the control of the id, made by the element of that name ("checkbox" and
// "combobox" move values, others nothing), and the item's typed views (null where the item has
// none). Towards the items, only a value that differs from the stored one is written, to the
// user's settings; the result is the OR of the location flags of the items written. From the
// items the result is 0.
DWORD SyncConfigBinding(IForm& form, int id, const wchar_t* element, IConfigItemBOOL* boolItem,
                        IConfigItemCStr* stringItem, IConfigItemDWORD* dwordItem, int direction);
// Every binding in ascending control id order; towards the items the OR of the location flags
// of the items written, from them 0.
DWORD SyncConfigBindings(IForm& form, const CXmlConfigBindings& bindings, int direction);

} // namespace Velmorak

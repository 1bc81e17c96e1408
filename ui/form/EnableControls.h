// EnableControls: a group of controls of a form switched together, as settings pages lock the
// choices that a policy fixes.
#pragma once
#include "ui/form/Form.h"
#include <initializer_list>

namespace Velmorak {

// In list order, through the form's own enable operation; an id without a control is passed to
// the form all the same (it ignores it).
inline void EnableControls(IForm& form, const TArray<int, int>& ids, BOOL enable)
{
    for (int i = 0; i < ids.GetCount(); ++i)
        form.EnableControl(ids[i], enable ? TRUE : FALSE);
}

inline void EnableControls(IForm& form, std::initializer_list<int> ids, BOOL enable)
{
    for (int id : ids)
        form.EnableControl(id, enable ? TRUE : FALSE);
}

} // namespace Velmorak

// The page link and the page texts of the file manager wizards.
#include "features/filemanager/wizards/DynWizChild.h"
#include "core/resources/StringTable.h"
#include "core/text/FormatChecked.h"

namespace Velmorak::FileManager {

void CDynWizChild::Attach(ITask* owner, CDynWizChild* parent, CFileManWizData* data, CFileManWin* window,
                          uint32_t command)
{
    m_owner = owner;
    m_parent = parent;
    m_data = data ? data : (parent ? parent->m_data : nullptr);
    m_window = window ? window : (parent ? parent->m_window : nullptr);
    m_command.Point(m_data ? &m_data->command : nullptr);
    if (command)
        m_command.Set(command);
}

TStrW CDynWizChild::MakePageTextKey(const wchar_t* key) const
{
    TStrW id;
    id.Format(L"IDS_WIZPAGE_%s_%s", m_pageName.IsEmpty() ? L"" : m_pageName.GetBuffer(), key);
    return id;
}

TStrW CDynWizChild::GetPageText(const wchar_t* key, const wchar_t* argument) const
{
    TStrW id = MakePageTextKey(key);
    TStrW text = LoadStringTableText(id);
    // the table answers a key it does not hold with the key itself
    if (text.IsEmpty() || text.Compare(id.GetBuffer()) == 0 || text.Compare(L"<EMPTY_STRING>") == 0)
        return TStrW();
    // the table can come from an archive: a text is filled only when its conversions take
    // exactly the one name, never read as code
    if (argument)
        return FormatChecked(text, {argument});
    return text;
}

void CDynWizChild::LoadPageTexts()
{
    ApplyPageTexts(GetPageText(L"TITLE"), GetPageText(L"SUBTITLE"), GetPageText(L"STATIC1"));
}

void CDynWizChild::ApplyPageTexts(const TStrW&, const TStrW&, const TStrW&) {}

} // namespace Velmorak::FileManager

// The builder's chain: pages made with the context, then linked.
#include "features/portablesafe/builder/BuilderTaskChain.h"

namespace Velmorak {
namespace PortableSafe {

CPortableSafeBuilderTaskChain::CPortableSafeBuilderTaskChain(CPortableSafeBuildContext* context, CUI* ui)
{
    m_welcome.SetContext(context, ui);
    m_chooseMedium.SetContext(context, ui);
    m_size.SetContext(context, ui);
    m_tempdir.SetContext(context, ui);
    m_password.SetContext(context, ui);
    m_formatting.SetContext(context, ui);
    m_chooseDrive.SetContext(context, ui);
    m_mounted.SetContext(context, ui);
    m_finalize.SetContext(context, ui);
    m_finish.SetContext(context, ui);
    m_chooseRemovableDrive.SetContext(context, ui);
    m_sizeRemovable.SetContext(context, ui);
    m_passwordRemovable.SetContext(context, ui);
    m_formattingRemovable.SetContext(context, ui);
    m_finishRemovable.SetContext(context, ui);

    AddTask(&m_welcome);
    m_welcome.SetNextTask(&m_chooseMedium);
    m_chooseMedium.AddOption(&m_size, L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_SELECT_READONLY");
    m_chooseMedium.AddOption(&m_chooseRemovableDrive, L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_SELECT_REWRITABLE");
    m_size.SetNextTask(&m_tempdir);
    m_tempdir.SetNextTask(&m_password);
    m_password.SetNextTask(&m_formatting);
    m_formatting.SetNextTask(&m_chooseDrive);
    m_chooseDrive.SetNextTask(&m_mounted);
    if (IsIsoMakerPresent(context->m_programFolder)) {
        m_mounted.SetNextTask(&m_finalize);
        m_finalize.SetNextTask(&m_finish);
    } else {
        m_mounted.SetNextTask(&m_finish);
    }
    m_chooseRemovableDrive.SetNextTask(&m_sizeRemovable);
    m_sizeRemovable.SetNextTask(&m_passwordRemovable);
    m_passwordRemovable.SetNextTask(&m_formattingRemovable);
    m_formattingRemovable.SetNextTask(&m_finishRemovable);
}

CPortableSafeBuilderTaskChain::~CPortableSafeBuilderTaskChain() = default;

} // namespace PortableSafe
} // namespace Velmorak

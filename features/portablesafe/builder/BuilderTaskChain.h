// CPortableSafeBuilderTaskChain: the builder's pages of both roads and how they link.
#pragma once
#include "features/portablesafe/builder/BuilderPages.h"
#include "product/task/TaskChain.h"

namespace Velmorak {
namespace PortableSafe {

class CPortableSafeBuilderTaskChain : public CTaskChain {
public:
    // The Finalize page is in the chain only when the ISO maker lies in the program's folder,
    // as the context's program folder shows it when the chain is built.
    CPortableSafeBuilderTaskChain(CPortableSafeBuildContext* context, CUI* ui);
    ~CPortableSafeBuilderTaskChain() override;

    CTaskPortableSafeBuilderWelcome m_welcome;
    CTaskPortableSafeBuilderChooseMedium m_chooseMedium;
    CTaskPortableSafeBuilderSize m_size;
    CTaskPortableSafeBuilderTempdir m_tempdir;
    CTaskPortableSafeBuilderGetNewPassword m_password;
    CTaskPortableSafeBuilderFormatting m_formatting;
    CTaskPortableSafeBuilderChooseDrive m_chooseDrive;
    CTaskPortableSafeBuilderMounted m_mounted;
    CTaskPortableSafeBuilderFinalize m_finalize;
    CTaskPortableSafeBuilderFinish m_finish;
    CTaskPortableSafeBuilderChooseRemovableDrive m_chooseRemovableDrive;
    CTaskPortableSafeBuilderSizeRemovable m_sizeRemovable;
    CTaskPortableSafeBuilderGetNewPasswordRemovable m_passwordRemovable;
    CTaskPortableSafeBuilderFormattingRemovable m_formattingRemovable;
    CTaskPortableSafeBuilderFinishRemovable m_finishRemovable;
};

} // namespace PortableSafe
} // namespace Velmorak

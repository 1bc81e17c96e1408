// Velmorak::EmailEncryption::CConfigPanelEmailEncryption: the e-mail encryption page of the
// configuration dialog, where the user chooses whether a mail package goes out as a cabinet or
// as a self-decrypting program.
#pragma once
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "product/config/XMLConfigPanel.h"

namespace Velmorak::EmailEncryption {

class CConfigPanelEmailEncryption : public CXMLConfigPanel<CConfigPanelEmailEncryption> {
public:
    enum : int {
        ID_RADIOCAB = 0,
        ID_RADIOEXE = 1,
        ID_LABELCABOREXE = 2,
    };

    CConfigPanelEmailEncryption();

    // The panel's configuration; its base path is the owner's to set before the page is shown.
    CEmailEncryptionConfig& GetConfig() { return m_config; }

    void GetName(TStrW& name) override;
    HICON GetIcon() override;
    HICON GetSmallIcon() override;
    TStrW GetDialogName() override;
    void CreateControls() override;
    void Apply() override;

private:
    CUI* GetUI();

    CEmailEncryptionConfig m_config;
};

} // namespace Velmorak::EmailEncryption

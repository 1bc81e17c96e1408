// Velmorak::AntiTheft::CSetup: the wizard that registers this computer with the tracking
// service. Registration is the service's first report: the register page asks for it and waits
// for its end, the finish page shows the outcome (the computer's identifier and how long the
// tracking service keeps its reports) and opens the registration page of the maker's web site.
#pragma once
#include "product/task/TaskChain.h"
#include "product/task/XMLTask.h"

namespace Velmorak {

class CProduct;

namespace AntiTheftEngine {
class IAntiTheftEngine;
}

namespace AntiTheft {

class CSetup : public CTaskChain {
public:
    class CTaskWelcome : public CXMLTaskImpl<CTaskWelcome> {
    public:
        TStrW GetDialogName() override { return TStrW(L"DLG_ANTITHEFT_TASK_WELCOME"); }
    };

    class CTaskRegister : public CXMLTaskImpl<CTaskRegister> {
    public:
        explicit CTaskRegister(CSetup& setup);
        TStrW GetDialogName() override { return TStrW(L"DLG_ANTITHEFT_TASK_REGISTER"); }
        [[nodiscard]] int CreateControls() override;
        [[nodiscard]] int OnPageShown() override;
        void OnButtonRegister();

    private:
        CSetup& m_setup;
    };

    class CTaskFinish : public CXMLTaskImpl<CTaskFinish> {
    public:
        enum : int {
            ID_PANELSUCCESS = 0,
            ID_PANELFAILED = 1,
            ID_PANELDEPRECATED = 2,
            ID_LABELCONTENTSUCCESS = 3,
            ID_LABELANTITHEFTID = 4,
        };
        explicit CTaskFinish(CSetup& setup);
        TStrW GetDialogName() override { return TStrW(L"DLG_ANTITHEFT_TASK_FINISH"); }
        [[nodiscard]] int CreateControls() override;
        [[nodiscard]] int OnPageShown() override;
        // Finishing opens the registration page once, unless the button opened it already.
        [[nodiscard]] int VetoNext() override;
        void OnButtonShowRegistration();

        bool IsRegistered() const { return m_registered; }
        bool IsDeprecated() const { return m_deprecated; }

    private:
        void OpenRegistration();

        CSetup& m_setup;
        bool m_registered = false;
        bool m_deprecated = false;
        bool m_opened = false;
    };

    // The engine is the caller's and outlives the wizard.
    explicit CSetup(AntiTheftEngine::IAntiTheftEngine& engine);

    AntiTheftEngine::IAntiTheftEngine& GetEngine() { return m_engine; }
    // What the registration brought; empty until it succeeded.
    const TStrW& GetGuid() const { return m_guid; }
    const TStrW& GetUrlSaveTime() const { return m_urlSaveTime; }

    CTaskWelcome m_welcome;
    CTaskRegister m_register;
    CTaskFinish m_finish;

private:
    friend class CTaskRegister;

    AntiTheftEngine::IAntiTheftEngine& m_engine;
    TStrW m_guid;
    TStrW m_urlSaveTime;
};

// The product of the UI service a page or dialog runs in; null when it has none.
CProduct* ProductOf(class CUI* ui);

} // namespace AntiTheft
} // namespace Velmorak

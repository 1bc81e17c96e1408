// The window of the feature's process: it is the process's password manager, so the methods
// through which the instances of one database file tell each other its state are its own, and
// a file another instance changed is read again by the window that shows it.
#include "features/passwordmanager/window/PasswordManagerWindowRunner.h"
#include "core/ipc/ProductStation.h"
#include "features/passwordmanager/feature/FeaturePasswordManager.h"
#include "features/passwordmanager/feature/PasswordManagerWindowSeam.h"
#include "features/passwordmanager/manager/ProductPasswordManagerHost.h"
#include "features/passwordmanager/window/PasswordManagerDlg.h"

namespace Velmorak {
namespace PasswordManager {

namespace {

class CFeatureWindow : public CPasswordManagerDlg, public IPasswordManagerPeerEvents {
public:
    CFeatureWindow(CUI& ui, IPasswordManagerHost& host, CRPC& station)
        : CPasswordManagerDlg(ui, host), m_peers(*this, station, OwnProgramPath())
    {
        m_peers.SetEvents(this);
    }
    ~CFeatureWindow() override { m_peers.Unregister(); }

    // The methods are there before the database opens, so that the peers hear of every state.
    BOOL OnInitDialog() override
    {
        m_peers.Register();
        return CPasswordManagerDlg::OnInitDialog();
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DESTROY)
            m_peers.Unregister();
        return CPasswordManagerDlg::OnMessage(message, wParam, lParam);
    }
    void OnPeerDatabaseChanged(const wchar_t* title) override { OnDatabaseChanged(title); }

private:
    CPasswordManagerPeers m_peers;
};

int RunFeatureWindow(CFeaturePasswordManager& feature, CUI& ui)
{
    CProduct* product = feature.GetProduct();
    if (!product)
        return RESULT_ERROR;
    CProductPasswordManagerHost host(*product, &feature);
    CFeatureWindow window(ui, host, GetProductStation());
    return CPasswordManagerDlg::Run(ui, window);
}

} // namespace

void InstallPasswordManagerWindow() { SetPasswordManagerWindowRunner(&RunFeatureWindow); }

} // namespace PasswordManager
} // namespace Velmorak

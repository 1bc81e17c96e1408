// Entry point of Tavrix: the application object CTavrix8 creates the product from its packed
// description, registers the suite's features and runs it as the resident agent or as one
// feature's process. The exit code is 1 when the run succeeded and 0 otherwise.
#include "features/antispyware/FeatureAntiSpyware.h"
#include "features/antitheft/feature/FeatureAntiTheft.h"
#include "features/diagnostics/DlgDiags.h"
#include "features/emailencryption/feature/FeatureEmailEncryption.h"
#include "features/filemanager/feature/FeatureFileManager.h"
#include "features/passwordmanager/feature/FeaturePasswordManager.h"
#include "features/passwordmanager/window/PasswordManagerWindowRunner.h"
#include "features/portablesafe/feature/FeaturePortableSafe.h"
#include "features/privatefavorites/feature/FeaturePrivateFavorites.h"
#include "features/safe/feature/FeatureSafe.h"
#include "features/securesurfing/feature/FeatureSecureSurfing.h"
#include "shredding/EngineShredder.h"
#include "features/shredder/feature/FeatureShredder.h"
#include "features/suite/FeatureSuite.h"
#include "features/tracedestructor/feature/FeatureTraceDestructor.h"
#include "features/update/service/ProductUpdate.h"
#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
#include "passwordpages/pages/PasswordServiceImpl.h"
#include "product/framework/Product.h"
#include "product/program/PackedProductExecutable.h"
#include <windows.h>

using namespace Velmorak;

namespace {

class CTavrix8 : public CPackedProductExecutable {
public:
    // The suite's features, by the names of the description's FeatureIDs; a listed feature
    // without factory is left out of every list.
    void RegisterFeatures(CProduct& product) override
    {
        product.RegisterFeatureFactory(L"Suite", &CFeatureSuite::Create);
        product.RegisterFeatureFactory(L"AntiSpyware", &CFeatureAntiSpyware::Create);
        product.RegisterFeatureFactory(L"Safe", &CFeatureSafe::Create);
        product.RegisterFeatureFactory(L"Shredder", &CFeatureShredder::Create);
        product.RegisterFeatureFactory(L"TraceDestructor", &CFeatureTraceDestructor::Create);
        product.RegisterFeatureFactory(L"PasswordManager", &CFeaturePasswordManager::Create);
        product.RegisterFeatureFactory(L"FileManager", &CFeatureFileManager::Create);
        product.RegisterFeatureFactory(L"AntiTheft", &CFeatureAntiTheft::Create);
        product.RegisterFeatureFactory(L"PortableSafe", &CFeaturePortableSafe::Create);
        product.RegisterFeatureFactory(L"PrivateFavorites", &CFeaturePrivateFavorites::Create);
        product.RegisterFeatureFactory(L"EmailEncryption", &CFeatureEmailEncryption::Create);
        product.RegisterFeatureFactory(L"SecureSurfing", &CFeatureSecureSurfing::Create);
    }
};

CTavrix8 s_application;

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // what the encrypted-file code shreds goes through this module's secure-deletion engine
    InstallShredEngine();
    // the UI service's password pages and dialogs live in the password library
    InstallPasswordService();
    InstallKeyDeviceService();
    // the about page's diagnostics report and its dialog live above the UI service
    InstallDiagnosticsService();
    // the update run, its check and download live above the UI service too
    InstallUpdateService();
    // the password manager's process shows its window, which lives above the feature
    PasswordManager::InstallPasswordManagerWindow();
    return RunProductEntry(instance, s_application);
}

// The installed password manager window, or the placeholder without one.
#include "features/passwordmanager/feature/PasswordManagerWindowSeam.h"
#include "core/base/Result.h"

namespace Velmorak {
namespace PasswordManager {

namespace {

int RunNoWindow(CFeaturePasswordManager&, CUI&) { return RESULT_SUCCESS; }

PasswordManagerWindowRunner s_runner = &RunNoWindow;

} // namespace

void SetPasswordManagerWindowRunner(PasswordManagerWindowRunner runner) { s_runner = runner ? runner : &RunNoWindow; }

int RunPasswordManagerWindow(CFeaturePasswordManager& feature, CUI& ui) { return s_runner(feature, ui); }

} // namespace PasswordManager
} // namespace Velmorak

// Pictures of the windows the in-place road shows, in English and German, saved for people to
// look at, with the layout check: the password page it opens with, the wait window while the
// package is made, and the message that names an attachment the package cannot hold. The feature's dialogs have what the program gives them: the product's dialog
// font of 11 points and the feature's picture.
#include "features/emailencryption/feature/FeatureEmailEncryption.h"
#include "core/files/Path.h"
#include "core/system/GdiObjects.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestRegistryKey.h"
#include "crypto/keys/Password.h"
#include "features/emailencryption/config/EmailEncryptionConfig.h"
#include "features/emailencryption/testing/MailClient.h"
#include "passwordpages/pages/PasswordServiceImpl.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/ProgressDlg.h"
#include "sfx/testing/SfxProgramRun.h"
#include "shredding/EngineShredder.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include <mapidefs.h>
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;
using namespace Velmorak::TestWindows;

namespace {

// The real password page (pictured, then cancelled), or the password given, with the wait
// window pictured when the road opens it.
class CPicturedUI : public CUI {
public:
    int GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                          const CNewPasswordOptions& options) override
    {
        if (!m_typePassword)
            return CUI::GetNewPasswordDlg(text, password, policy, options);
        password.SetPassword(L"P");
        return RESULT_SUCCESS;
    }
    std::unique_ptr<IProgressDlg> CreateProgressDlg(const wchar_t* text, int cancellable) override
    {
        std::unique_ptr<IProgressDlg> dialog = CUI::CreateProgressDlg(text, cancellable);
        if (auto* shown = dynamic_cast<CProgressDlg*>(dialog.get())) {
            PumpPending();
            HWND window = shown->GetHandle();
            (void)CaptureClientArea(window);
            PumpPending();
            EXPECT_TRUE(SaveShot(CaptureClientArea(window), L"emailencryption_inplace_wait" + m_suffix));
            ExpectLayoutFits(window, ExtendedLayout());
            ++m_waits;
        }
        return dialog;
    }
    bool m_typePassword = false;
    std::wstring m_suffix;
    int m_waits = 0;
};

class CPicturedFeature : public CFeatureEmailEncryption {
public:
    CUI* GetUI() override { return &m_pictured; }
    CPicturedUI m_pictured;
};

// The product's dialog font: 11 points at the screen's resolution, the face the developer
// settings name (none: the system's choice).
HFONT CreateProductDialogFont()
{
    HDC screen = GetDC(nullptr);
    const int height = -MulDiv(11, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"");
}

const char kPicturedDraft[] =
    "Subject: offer\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
    "--b\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n\r\nThe offer, as agreed.\r\n"
    "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"offer.txt\"\r\n\r\n"
    "offer\r\n--b--\r\n";

} // namespace

TEST(MailClientEncryptionScreen, EnglishAndGerman)
{
    InstallPasswordService();
    CTestFolder folder;
    CreateDirectoryW(MakeBackslashPath(folder / L"temp"), nullptr);
    Sfx::CSfxTempFolderScope temp(std::string(TStrA(folder / L"temp").GetBuffer()));
    InstallShredEngine();
    CTestRegistryKey key;
    EmailEncryption::Testing::CRegisteredMailClient registered;
    ASSERT_TRUE(registered.Registered());
    HMODULE client = LoadLibraryW(L"mailclient.dll");
    auto openDraft = reinterpret_cast<HRESULT(WINAPI*)(const wchar_t*, IMessage**)>(
        reinterpret_cast<void*>(GetProcAddress(client, "OpenDraftMessage")));
    ASSERT_NE(nullptr, openDraft);
    const struct {
        const wchar_t* language;
        const wchar_t* suffix;
    } cases[] = {{L"EN", L"_en"}, {L"DE", L"_de"}};
    CGdiFont productFont(CreateProductDialogFont());
    for (const auto& c : cases) {
        SCOPED_TRACE(TStrA(c.language).GetBuffer());
        CTestProductUI env;
        env.m_language.Set(c.language);
        env.m_product->GetConfig()->SetPath(key.Path());
        CEmailEncryptionConfig config;
        config.SetPath(key.Path());
        config.WriteFileType(FILETYPE_PROGRAM);
        CPicturedFeature* feature = new CPicturedFeature;
        feature->SetProduct(env.m_product.get());
        feature->m_pictured.CopyFrom(&env.m_ui);
        feature->m_pictured.GetContext().m_font = productFont.Get();
        const CBitmapResource* logo = feature->GetLogoBitmap();
        feature->m_pictured.GetContext().m_picture.SetImage(logo ? logo->GetImage() : nullptr);
        feature->m_pictured.m_suffix = c.suffix;
        ASSERT_TRUE(folder.WriteFile(L"draft.eml", kPicturedDraft, DWORD(sizeof(kPicturedDraft) - 1)));
        IMessage* message = nullptr;
        ASSERT_TRUE(SUCCEEDED(openDraft(MakeBackslashPath(folder / L"draft.eml"), &message)) && message);
        IEmailEncryption* service = feature;

        CModalDriver driver({[&](HWND dialog) {
            PumpPending();
            EXPECT_TRUE(SaveShot(CaptureClientArea(dialog), std::wstring(L"emailencryption_inplace_password") + c.suffix));
            ExpectLayoutFits(dialog, ExtendedLayout());
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }});
        EXPECT_EQ(RESULT_USER_CANCELED, service->EncryptMessage(nullptr, message));
        EXPECT_TRUE(driver.SawDialog());

        feature->m_pictured.m_typePassword = true;
        EXPECT_EQ(RESULT_SUCCESS, service->EncryptMessage(nullptr, message));
        EXPECT_EQ(1, feature->m_pictured.m_waits);
        message->Release();

        // an attachment the package cannot hold: the message that names it and says why
        const std::string refused =
            std::string("Subject: offer\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                        "--b\r\nContent-Type: text/plain\r\n\r\nThe offer, as agreed.\r\n"
                        "--b\r\nContent-Type: message/external-body; access-type=\"local-file\"; name=\"") +
            TStrA(MakeBackslashPath(folder / L"gone/offer.doc")).GetBuffer() +
            "\"\r\nContent-Disposition: attachment; filename=\"offer.doc\"\r\n\r\n--b--\r\n";
        ASSERT_TRUE(folder.WriteFile(L"refused.eml", refused.data(), DWORD(refused.size())));
        ASSERT_TRUE(SUCCEEDED(openDraft(MakeBackslashPath(folder / L"refused.eml"), &message)) && message);
        CModalDriver refusal({[&](HWND dialog) {
            PumpPending();
            EXPECT_TRUE(SaveShot(CaptureClientArea(dialog), std::wstring(L"emailencryption_inplace_refused") + c.suffix));
            ExpectLayoutFits(dialog, ExtendedLayout());
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }});
        EXPECT_EQ(RESULT_FILE_READ_ERROR, service->EncryptMessage(nullptr, message));
        EXPECT_TRUE(refusal.SawDialog());
        message->Release();
        feature->Release();
    }
    FreeLibrary(client);
}

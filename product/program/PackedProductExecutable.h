// The application object of a program that carries its product description in its resources:
// it reads its own switches, creates the product, lets the program register its feature
// factories, initialises the product and hands the run to it. RunProductEntry is the order in
// which the entry function sets up and tears down the process-wide services around it.
#pragma once
#include "core/com/ComPtr.h"
#include "core/threads/WinApp.h"
#include "product/framework/CommandLine.h"

namespace Velmorak {

class CProduct;
class CXMLProduct;

// The exit code of a program whose resource archives lack its product description (it told the
// user which folder it searched): neither success (1) nor a failed run (0).
constexpr int EXIT_RESOURCES_MISSING = 2;

class CPackedProductExecutable : public Zuli::MFC::CWinApp, public CCommandArgHandler {
public:
    // both defined where the product class is complete, for the owner of its reference
    CPackedProductExecutable();
    ~CPackedProductExecutable() override;

    // The process exit code: 1 when Run returned 0, EXIT_RESOURCES_MISSING when it found no
    // description, 0 for any other result.
    [[nodiscard]] virtual int Main();
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }
    BOOL OnIdle(LONG) override { return FALSE; }
    // Creates, initialises and runs the product; RESULT_PRODUCT_NOTFOUND when no description
    // could be read (the user is told, nothing else runs then).
    [[nodiscard]] virtual int Run();
    // The program's feature factories; none here.
    virtual void RegisterFeatures(CProduct& product) {}

    // "-info", "-buildhelp" and "-adm" ask for the export run; "-noinit" skips Init. 0.
    [[nodiscard]] int HandleSwitch(const wchar_t* name, const TArray<TStrW>& parameters) override;

private:
    Com::TComPtr<CXMLProduct> m_product;
    int m_export = 0;
    int m_init = 1;
    bool m_descriptionMissing = false;
};

// The entry function's work: OLE, the common controls, the window library's module and GDI+
// around the application object's Main, torn down in reverse order. The exit code.
[[nodiscard]] int RunProductEntry(HINSTANCE instance, CPackedProductExecutable& application);

} // namespace Velmorak

// A second process for the product station tests: a product read from a folder's archives,
// initialised in a run mode, pumping messages until WM_QUIT.
//
//   product_peer <folder> <description name> <run mode>
//       exit code 7 when WM_QUIT ended the loop, 2 when the description could not be read.
#include "core/base/Result.h"
#include "core/com/ComPtr.h"
#include "core/resources/ZipResources.h"
#include "core/threads/MessagePump.h"
#include "product/framework/XMLProduct.h"
#include <cwchar>

using namespace Velmorak;

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc < 4)
        return 1;
    CZipResources archives(argv[1]);
    Com::TComPtr<CXMLProduct> product(new CXMLProduct(&archives));
    if (product->LoadDescription(argv[2]) != RESULT_SUCCESS)
        return 2;
    product->SetRunMode(_wtoi(argv[3]));
    int result = product->Init(false);
    MSG msg;
    while (result == RESULT_SUCCESS && WaitForNextMessage(&msg))
        DispatchMessageW(&msg);
    product.Reset();
    return result == RESULT_SUCCESS ? 7 : 3;
}

// The state the safe wizards share: the engine, the product, the safe's name, its container,
// size and password, the limits, and the checks whose codes the pages turn into messages.
// CSafeSetupContext adds what the setup wizard needs; the resize wizard builds on CSafeContext.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include <cstdint>

namespace Velmorak {

class CProduct;
class CUI;
class ICBFX;

namespace LiveEncryptionEngine {

class ILiveEncryptionEngine;

// Tries a password on one container.
class CPasswordValidatorKBN : public IPasswordValidator {
public:
    CPasswordValidatorKBN(TStrW containerPath, ILiveEncryptionEngine* engine)
        : m_containerPath(containerPath), m_engine(engine) {}
    // ILiveEncryptionEngine::CheckPassword: 0, 711 for a wrong password, the engine's codes.
    [[nodiscard]] int Validate(const CPassword& password) override;

protected:
    TStrW m_containerPath;   // '/' form
    ILiveEncryptionEngine* m_engine;
};

} // namespace LiveEncryptionEngine

namespace Safe {

using LiveEncryptionEngine::ILiveEncryptionEngine;

// The container's folder is a UNC path (the result table has no name for it).
constexpr int RESULT_SAFE_UNC_PATH = 121;
// The longest name a safe may have.
constexpr int SAFE_ID_LONGEST = 30;

// Sizes are MiB. The lists and the engine belong to the caller and outlive the context.
class CSafeContext : public LiveEncryptionEngine::CPasswordValidatorKBN {
public:
    CSafeContext(ILiveEncryptionEngine* engine, uint32_t maximumSizeMiB, TArray<TStrW>* containerFiles,
                 TArray<TStrW>* safeIDs, TStrW containerTemplate, CProduct* product);
    virtual ~CSafeContext() = default;
    CSafeContext(const CSafeContext&) = delete;
    CSafeContext& operator=(const CSafeContext&) = delete;

    // 0; 93 empty, 31 longer than 30 characters, 91 a forbidden character, 92 the name of a
    // safe in any letter case.
    [[nodiscard]] virtual int ValidateNewID(TStrW name);
    // 0; 209 empty, 30 no file path, 117 on a network drive where the product refuses them,
    // 121 in a UNC folder, 201 no such file, 217 another safe's container (in any case or
    // short form), 310 not ".kbn" or ".gvw".
    [[nodiscard]] virtual int ValidateExistingContainer(TStrW path);
    // 0; 209, 30, 117, 121 as above, 216 the file exists, 310 the extension.
    [[nodiscard]] virtual int ValidateNewContainer(TStrW path);
    // Makes the container through the engine (on any thread; no window is touched): its result.
    [[nodiscard]] virtual int FormatContainer(ICBFX* sink);
    // The user hears of a failure other than a cancel (IDS_SAFE_ERR_FORMAT); on the UI thread.
    virtual void ReportFormatResult(CUI* ui, int result);
    // Both of the above on the caller's thread.
    [[nodiscard]] virtual int Format(CUI* ui, ICBFX* sink);
    // Half the available size, at most the maximum, fixed at the first call.
    virtual uint32_t GetSize();
    virtual void SetSize(uint32_t sizeMiB) { m_sizeMiB = sizeMiB; }
    virtual uint32_t GetMaximumSize() { return m_maximumSizeMiB; }
    // 90 % of the free space of the container's drive, at most what its file system takes.
    virtual uint32_t GetAvailableSize();
    virtual uint32_t GetLargestVolumeSize();
    virtual uint32_t GetMinimumSize() { return m_minimumSizeMiB; }
    virtual void SetPassword(const CPassword& password) { m_password = password; }
    virtual TStrW GetContainerPath() { return m_containerPath; }
    // The container path while it names no file, else the template for the name, numbered
    // until it names nothing.
    virtual TStrW GetProposedContainerPath();
    virtual void SetContainerPath(const TStrW& path);
    // 0 when the wizard may end as cancelled, 40 to stay.
    [[nodiscard]] virtual int AskCancel(CUI* ui) = 0;

    const CPassword& GetPassword() const { return m_password; }
    TStrW GetSafeID() const { return m_safeID; }
    void SetSafeID(const TStrW& name) { m_safeID = name; }
    CProduct* GetProduct() const { return m_product; }
    ILiveEncryptionEngine* GetEngine() const { return m_engine; }

protected:
    // The free MiB of a drive as the user may use them; 0 when it cannot be asked.
    virtual uint32_t FreeSpaceOf(const TStrW& drive);
    // The shared path checks of both container checks; 0 when they pass.
    [[nodiscard]] int ValidateContainerPath(const TStrW& path);

    ILiveEncryptionEngine* m_engine;
    CProduct* m_product;
    TStrW m_safeID;
    TStrW m_containerTemplate;
    uint32_t m_sizeMiB = 0;
    CPassword m_password;
    uint32_t m_minimumSizeMiB;
    uint32_t m_maximumSizeMiB;
    TArray<TStrW>* m_containerFiles;
    TArray<TStrW>* m_safeIDs;
};

class CSafeSetupContext : public CSafeContext {
public:
    using CSafeContext::CSafeContext;

    // IDS_SAFE_SETUP_ASK_CANCEL: Yes 0, No 40.
    [[nodiscard]] int AskCancel(CUI* ui) override;
    [[nodiscard]] int FormatContainer(ICBFX* sink) override;
    // Removes the container this run's formatting made, never another file, and tells the user
    // the setup was cancelled.
    void OnCanceled(CUI* ui);

    int m_askSafeID = 1;
    int m_reuseExisting = 0;

private:
    // The path the formatting started on, when nothing was there before it.
    TStrW m_formattedPath;
};

} // namespace Safe
} // namespace Velmorak

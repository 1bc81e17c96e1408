// Velmorak::CTaskInfo: the product's about page: its name in two sizes, a copyright line built
// from its version data, a link to the diagnostics report and, over the logo of the background
// picture, a click area that opens the product's web page.
#pragma once
#include "product/task/TTask.h"

namespace Velmorak {

class CProduct;

class CTaskInfo : public TTask<CTaskInfo, ITask, ITask> {
public:
    // The control ids of the page.
    enum : int {
        NAME_FIRST_ID = 0,
        NAME_REST_ID = 1,
        COPYRIGHT_ID = 2,
        DIAGNOSTICS_ID = 3,
        LOGO_ID = 4,
    };

    // Takes the texts from the product (which must not be null).
    explicit CTaskInfo(CProduct* product);
    ~CTaskInfo() override;

    const TStrW& GetNameFirst() const { return m_nameFirst; }
    const TStrW& GetNameRest() const { return m_nameRest; }
    const TStrW& GetCopyright() const { return m_copyright; }
    const TStrW& GetLogoUrl() const { return m_logoUrl; }

    [[nodiscard]] int CreateControls() override;

private:
    void AddNameLabel(int id, const TStrW& text, int points);
    void OnDiagnostics();
    void OnLogo();

    TStrW m_nameFirst;
    TStrW m_nameRest;
    TStrW m_copyright;
    TStrW m_logoUrl;
};

} // namespace Velmorak

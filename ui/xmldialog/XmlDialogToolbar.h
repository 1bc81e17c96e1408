// The tool bar of a described dialog: its image lists with the standard help and configuration
// images, the tool bar and its rebar on the dialog form, the buttons, the feature behind each
// feature button, and the one-time growth of the dialog for the bar.
#pragma once
#include "ui/xmldialog/XmlDialogImages.h"
#include "core/system/GdiObjects.h"
#include <map>
#include <vector>

namespace Velmorak {

class CDialogEx;
class IFeatureHost;

namespace Zuli {
class CFormControls;
}

// The standard images, added first when the lists are made.
enum : int {
    TOOLBAR_IMAGE_HELP = 0,
    TOOLBAR_IMAGE_CONFIG = 1,
};

class CXmlDialogToolbar {
public:
    CXmlDialogToolbar() = default;
    ~CXmlDialogToolbar();
    CXmlDialogToolbar(const CXmlDialogToolbar&) = delete;
    CXmlDialogToolbar& operator=(const CXmlDialogToolbar&) = delete;

    // Keeps the flags, makes the image lists once (32 x 32 images when large, else 16 x 16),
    // then a tool bar and its rebar under two new control ids of the form. The tool bar's id;
    // the rebar's goes to rebarId when given.
    [[nodiscard]] int Create(Zuli::CFormControls& form, bool resize, bool large, int* rebarId);
    // Back to the state before the first tool bar element: no bar, no image lists, no button
    // icons, not grown. For the next showing, once the window and its bar are gone.
    void Reset();
    // The icon in the three lists (see CXmlToolbarImages); its image index, -1 without icon.
    [[nodiscard]] int AddIcon(HICON icon);
    // The button under the control id. The first button grows the dialog by the rebar's height
    // (unless the bar was made not to resize it) and moves its background picture below the
    // bar; later buttons, and later tool bars, never grow it again.
    void AddButton(Zuli::CFormControls& form, CDialogEx& dialog, int id, int image, const wchar_t* text);

    // An icon of the resource provider at the bar's image size; the bar destroys it with itself.
    HICON LoadIcon(const wchar_t* name);
    // Takes an icon over: it is destroyed with the bar.
    HICON AdoptIcon(HICON icon);

    void SetFeature(int id, IFeatureHost* feature) { m_features[id] = feature; }
    // The feature of a feature button; null for other ids.
    IFeatureHost* GetFeature(int id) const;

    bool IsCreated() const { return m_toolBarId != -1; }
    bool IsLarge() const { return m_large; }
    [[nodiscard]] int GetToolBarId() const { return m_toolBarId; }
    [[nodiscard]] int GetReBarId() const { return m_reBarId; }
    // How far the dialog grew for the bar, in layout units (0 before it grew or when it may not).
    [[nodiscard]] int GetTopOffset() const { return m_topOffset; }
    const CXmlToolbarImages& GetImages() const { return m_images; }

private:
    void AddStandardImage(const wchar_t* name);

    CXmlToolbarImages m_images;
    std::vector<CGdiIcon> m_icons;
    std::map<int, IFeatureHost*> m_features;
    bool m_large = false;
    bool m_noResize = false;
    bool m_grown = false;
    int m_toolBarId = -1;
    int m_reBarId = -1;
    int m_topOffset = 0;
};

} // namespace Velmorak

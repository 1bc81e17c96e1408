// CFormBuilder: the form's creation operations. Each creates a control wrapper as a child of
// the form window, registers it under the caller's control id and places it with the layout
// cursor, so that a page is written as a plain sequence of calls that stacks itself.
#pragma once
#include "ui/form/FormCore.h"

namespace Velmorak {
class CTagMap;
}

namespace Velmorak::Zuli {

class CButtonEx;

// Layout constants of the builders, in layout units.
enum : int {
    FORM_ROW_HEIGHT = 23,          // single-line rows: combo box, edit box, bars, base of check boxes
    FORM_SMOOTH_BAR_HEIGHT = 16,   // AddProgressBarEx, FORM_PROGRESS_SMOOTH
    FORM_THIN_BAR_HEIGHT = 10,     // AddProgressBar
    FORM_CHECK_MARGIN = 10,        // inner margin of check boxes and radio buttons
    FORM_SEPARATOR_GAP = 10,       // between a separator's title and its line
    FORM_LINE_HEIGHT = 2,          // a separator line; vertical growth of check boxes
    FORM_IMAGE_BOX = 32,           // AddImage
    FORM_TITLED_INDENT = 47,       // the indent after a titled separator or an image
    FORM_COMBO_DROP_HEIGHT = 300,  // extra height of a combo box's window: its open list
    FORM_BUTTON_MARGIN = 10,       // left and right margin of push buttons
    FORM_OK_CANCEL_WIDTH = 75,
};

// The window styles of the form's controls.
constexpr DWORD FORM_CHILD = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;  // 0x56000000
constexpr DWORD FORM_TABSTOP_CHILD = FORM_CHILD | WS_TABSTOP;                               // 0x56010000

// The track bar's range: positions 0..16384 stand for 0..100 percent.
constexpr int TRACKBAR_RANGE = 16384;
// The position for a percentage: percent x 0.01 x 16384 with single-precision constants
// (0.01f is 0.0099999998), formed in double precision and truncated, so 50 gives 8191.
[[nodiscard]] int TrackBarPositionFromPercent(double percent);

class CFormBuilder : public CFormCore {
public:
    // Controls of texts, images and values.
    void AddSeparator(int id, const wchar_t* title);
    void AddLabel(int id, const wchar_t* text);
    void AddGdiplusLabel(int id, const wchar_t* text, int style, int alignment);
    void AddImage(int id, HICON icon);
    void AddImageFromObject(int id, Gdiplus::Image* image);
    void AddComboBox(int id, const wchar_t* selected, const TArray<TStrW>* items, DWORD style);
    void AddCheckBox(int id, const wchar_t* text, BOOL checked);
    void AddRadioButton(int id, const wchar_t* text, BOOL checked);
    void AddEdit(int id, const wchar_t* text, int type);
    void AddPasswordBox(int id, const wchar_t* text) { AddEdit(id, text, FORM_EDIT_PASSWORD); }
    void AddUpDownButtons(int id, int buddyId, int minimum, int maximum);
    void AddProgressBarEx(int id, int minimum, int maximum, int kind);
    void AddProgressBar(int id, int minimum, int maximum);
    void AddWaitBar(int id);
    void AddListControl(int id, int type);
    void AddIUICtrl(int id, Gdiplus::Image* image);

    // Buttons, links, composite rows and bars.
    void AddPushButton(int id, const wchar_t* text, DWORD style);
    void AddButton(int id, const wchar_t* text, int type, DWORD style);
    void AddStyledButton(int id, HICON icon, const wchar_t* text);
    void AddHyperlink(int id, const wchar_t* text);
    void AddImageButton(int id, Gdiplus::Image* image, Gdiplus::Image* hover, Gdiplus::Image* pressed);
    void AddImageButtonFromIcon(int id, HICON icon);
    void AddOkCancelButtons(const CTagMap& texts);
    void AddBrowseEdit(int editId, int buttonId);
    void AddTrackBar(int id, float position, int leftId, const wchar_t* leftText, int rightId,
                     const wchar_t* rightText, int bottomId, const wchar_t* bottomText);
    void SetToolTip(int id, int toolTipId, const wchar_t* text);
    void CreateReBar(int toolBarId, int reBarId, BOOL large);
    void CreateStatusBar(int id, BOOL sizeGrip, BOOL parentAligned);

private:
    void AddCheckButton(int id, const wchar_t* text, BOOL checked, DWORD kind);
    // The one-line text's width plus the button margins, 23 units high.
    void FitButtonRow();
    // Centres the window vertically on the other, in pixels: its own size stays to the pixel.
    static void CenterOn(HWND window, HWND on);
    // The current rectangle across the cursor's width; with a height, that high too.
    void SpanCursorWidth();
    void SpanCursorRow(int height);
    // Makes the button's owner-drawn look of a button type (0, 1 or 3); its fit-text function.
    FitTextFunc SetUpButtonType(CButtonEx& button, int type);
};

} // namespace Velmorak::Zuli

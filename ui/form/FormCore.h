// CFormCore: the state and the operations that every form shares, whatever its window base:
// the control registry with its ids, the layout cursor, the icon caches and the builders.
// TFormBase (FormBase.h) puts it together with a window class and the form interface.
#pragma once
#include "ui/units/DlgRect.h"
#include "ui/form/FileIcon.h"
#include "ui/form/Form.h"
#include "ui/window/Wnd.h"

namespace Gdiplus {
class Graphics;
}

namespace Velmorak::Zuli {

class CFormPanel;

// Called with a control's window whenever the form changes the control's text or font.
using FitTextFunc = void (*)(HWND window);
void FitLabelText(HWND window);
void FitGdiplusLabelText(HWND window);

// Window properties of form controls.
extern const wchar_t* const PROP_CTRLID;       // "Velmorak_CtrlID": control id + 1
extern const wchar_t* const PROP_FITTEXTFUNC;  // "Velmorak_CtrlFitTextFunc": a FitTextFunc
// On the title of a titled separator: the window of its line, which has no id of its own and
// moves with the title when a layout moves the title.
extern const wchar_t* const PROP_SEPARATORLINE;

// Window ids of form controls, toolbar command ids and the further counter's start.
enum : int {
    FORM_WINDOW_ID_FIRST = 0x8100,
    FORM_WINDOW_ID_LAST = 0x82FF,
    FORM_TOOLBAR_COMMAND_FIRST = 0x8300,
    FORM_TOOLBAR_COMMAND_LAST = 0x84FE,
    FORM_COMMAND_RANGE_LAST = 0x84FF,
    FORM_THIRD_COUNTER_FIRST = 0x8500,
    FORM_CONTROL_ID_FIRST = 0x8000,
};

// The program's own 32 x 32 hand with the finger tip, its hot spot, at 5, 0; null when the
// system cannot make it. The caller owns it.
HCURSOR CreateBuiltInHandCursor();
// The cursor of a form's links: the built-in hand given, or, when there is none (null), the
// cursor "IDC_HYPERLINK" of the resource provider. The caller owns it.
HCURSOR LoadHyperlinkCursor(HCURSOR builtInHand);

// The registered message "UWM_FAKECOMMAND" that delivers the events of window-less controls:
// one number per process, the same in every process.
UINT GetFakeCommandMessage();

class CFormCore {
public:
    CFormCore();
    virtual ~CFormCore();
    CFormCore(const CFormCore&) = delete;
    CFormCore& operator=(const CFormCore&) = delete;

    // What the core asks of the form it serves.
    virtual HWND GetFormWindow() = 0;
    // The form's own interface, so that a derived form's overrides are used.
    virtual IForm& GetFormInterface() = 0;
    [[nodiscard]] virtual int ControlIdFromWindow(HWND window) { return -1; }
    // The form window's client rectangle in layout units, its bottom at its top.
    virtual RECT GetLayoutArea();

    // Registry (the first control registered with an id wins).
    CWnd* GetControl(int id);
    BOOL HasControl(int id) { return GetControl(id) != nullptr; }
    HWND GetControlWindow(int id);
    // The control id a window carries, else ControlIdFromWindow.
    [[nodiscard]] int ControlIdOf(HWND window);
    void RegisterControl(CWnd* control, int id, FitTextFunc fit);
    void AttachControl(int id, HWND window);
    void RemoveControl(int id);
    void ClearControls();
    void ResetFormState();
    [[nodiscard]] int NewWindowId() { return m_nextWindowId++; }
    [[nodiscard]] int AllocateControlId() { return m_nextControlId++; }
    void AddWindowlessControl(int id) { m_windowless.Add(id); }
    bool IsWindowlessControl(int id) const { return m_windowless.Find(id) >= 0; }
    void PostControlCommand(int id, int code);
    [[nodiscard]] int GetFocusedControl();
    void SetFormFlags(DWORD bits, BOOL set);
    DWORD GetFormFlags() const { return m_formFlags; }
    void SetTitle(const wchar_t* text);
    TStrW GetTitle();
    RECT GetClientRect();
    void AddPanel(int id);
    void SetActivePanel(int id);
    [[nodiscard]] int GetActivePanel();
    [[nodiscard]] int GetControlCount() const { return m_controls.GetCount(); }
    // The control id that a toolbar command id stands for; -1 when there is none.
    [[nodiscard]] int ControlIdFromCommand(int command);
    [[nodiscard]] int CommandFromControlId(int id);

    // Draws the layout area in red on graphics in layout units: the developers' view of where
    // the form builds. DrawDeveloperRect does it when the developer setting asks for it.
    void DrawLayoutArea(Gdiplus::Graphics& graphics);
    void DrawDeveloperRect(Gdiplus::Graphics& graphics);

    // Layout.
    void BeginLayout();
    void AdvanceLayout(int dy);
    void SetLayoutRect(int left, int top, int right, int bottom);
    [[nodiscard]] int GetLeftIndent() { return m_leftIndent; }
    void SetLeftIndent(int units);
    void SetRightIndent(int units);
    void SetSpacing(int gap) { m_spacing = gap; }
    void SetAutoLayout(BOOL on) { m_autoLayout = on; }
    BOOL GetAutoLayout() const { return m_autoLayout; }
    void SetLayoutColumn(int percent) { m_layoutColumn = percent; }
    [[nodiscard]] int GetLayoutColumn() { return m_layoutColumn; }
    void SetCurrentFont(HFONT font) { m_currentFont = font ? font : m_defaultFont; }
    HFONT GetCurrentFont() const { return m_currentFont; }
    // The dialog's font: the default and the current font of the controls.
    void SetDefaultFont(HFONT font) { m_defaultFont = m_currentFont = font; }
    HFONT GetDefaultFont() const { return m_defaultFont; }
    const CDlgRect& GetLayout() const { return m_layout; }
    HCURSOR GetHyperlinkCursor() const { return m_hyperlinkCursor; }
    // Takes a font over: it is deleted when the controls are cleared. Added once.
    void AdoptFont(HFONT font);
    [[nodiscard]] int GetCreatedFontCount() const { return m_createdFonts.GetCount(); }
    CIconCache& GetSmallIcons() { return m_smallIcons; }
    CIconCache& GetLargeIcons() { return m_largeIcons; }

protected:
    // The builders' shared steps.
    HWND CreateControl(CWnd& control, DWORD style, const wchar_t* text, DWORD exStyle = 0);
    void ApplyFont(CWnd& control);
    void Bind(HWND window);
    // A static text registered under the id, in the form's font and bound to the layout cursor.
    HWND CreateStaticText(int id, DWORD style, const wchar_t* text, FitTextFunc fit = nullptr);
    void Place();
    void Commit();
    void Advance();
    // Moves a control's window to a rectangle in layout units, with repaint.
    static void MoveToRect(HWND window, const RECT& rect);
    // Repaints the control's area of the form (erasing the form's background there).
    void RepaintArea(HWND window);
    // The current rectangle, its bound control and (as its reference) the layout cursor.
    CDlgRect& Layout() { return m_layout; }
    CRect Cursor() const { return m_layout.GetReference(); }
    void SetCursor(const RECT& cursor) { m_layout.SetReference(cursor); }
    void SetCurrent(const RECT& rect) { m_layout = rect; }
    // Appends a control object to the control list without an id (and without registration).
    void AdoptControl(CWnd* control);
    [[nodiscard]] int NextToolbarCommand() { return m_nextToolbarCommand++; }
    // Records a toolbar command id for a control id in both command maps.
    void MapCommand(int command, int id);

private:
    void DestroyControl(CWnd* control);
    void DeleteCreatedFonts();
    void CreateHyperlinkCursor();

    TArray<int, int> m_commandIds;        // command map: toolbar command id ...
    TArray<int, int> m_commandControls;   // ... -> control id
    TArray<int, int> m_reverseControls;   // reverse command map: control id ...
    TArray<int, int> m_reverseCommands;   // ... -> toolbar command id
    TArray<CWnd*, CWnd*> m_controls;      // owned, in registration order
    TArray<int, int> m_ids;
    TArray<int, int> m_windowless;
    TArray<HFONT, HFONT> m_createdFonts;  // owned
    CDlgRect m_layout;                    // current rectangle, bound control, cursor (reference)
    HFONT m_defaultFont = nullptr;
    HFONT m_currentFont = nullptr;
    int m_nextWindowId = FORM_WINDOW_ID_FIRST;
    int m_nextToolbarCommand = FORM_TOOLBAR_COMMAND_FIRST;
    int m_nextThird = FORM_THIRD_COUNTER_FIRST;
    int m_leftIndent = 0;
    int m_rightIndent = 0;
    int m_spacing = 5;
    BOOL m_autoLayout = TRUE;
    HCURSOR m_hyperlinkCursor = nullptr;
    DWORD m_formFlags = 0;
    int m_nextControlId = FORM_CONTROL_ID_FIRST;
    int m_layoutColumn = 62;
    CIconCache m_smallIcons{16};
    CIconCache m_largeIcons{32};
    TArray<TStrW> m_strings;
    CFormPanel* m_activePanel = nullptr;
};

} // namespace Velmorak::Zuli

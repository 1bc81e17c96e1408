// CSafeListCtrl: the list in the middle of the safe window. Each safe of the collection is one
// slot (a 64-unit band with a gradient, the safe's big status picture, its name and state and up
// to three buttons), and one empty slot that creates a new safe always follows. The list also
// opens and closes safes when the key device holding their password comes and goes, serves the
// nine remote methods of the safes to the tray of the resident instance while it exists, and
// starts the creation of the administrator's predefined safe.
#pragma once
#include "core/ipc/RPCParam.h"
#include "core/resources/BitmapResource.h"
#include "core/system/GdiObjects.h"
#include "crypto/keys/Password.h"
#include "features/safe/window/SafeControl.h"
#include "features/safe/window/SlotColors.h"
#include "product/ui/UI.h"
#include "ui/controls/CtrlImpl.h"
#include "ui/controls/ListCtrls.h"
#include "ui/devicechange/TokenEvents.h"
#include <vector>

namespace Gdiplus {
class Bitmap;
class Graphics;
}

namespace Velmorak {

class CRPC;
class IForm;
class IKeyDevice;

namespace Safe {

class ISecureDrive;

// Sort orders of "SortOrder".
enum : int { SAFE_SORT_CREATION = 0, SAFE_SORT_NAME = 1, SAFE_SORT_COLOR = 2 };

class CSafeListCtrl : public Zuli::CCtrlImpl<CSafeListCtrl, Zuli::CListBoxT<Zuli::CWnd>>,
                      public CTokenEventHandler,
                      public CSafeControl {
public:
    // The timer of the key-device evaluation, and its delay.
    static constexpr UINT_PTR TOKEN_TIMER = 303;
    static constexpr UINT TOKEN_DELAY_MS = 2000;

    class CSlot {
    public:
        struct CButton {
            RECT rect = {};                   // relative to the slot's item rectangle
            Gdiplus::Bitmap* image = nullptr;  // the feature's, not owned
            Gdiplus::Bitmap* hoverImage = nullptr;
            int enabled = 1;
            TStrW text;
            int hover = 0;
            void (CSlot::*action)() = nullptr;
        };

        // A text line of the slot, drawn with GDI after the GDI+ painting.
        struct CLine {
            TStrW text;
            HFONT font;
            int x;
            int y;
            COLORREF colour;
        };

        CSlot(CSafeListCtrl* owner, ISecureDrive* drive);
        ~CSlot();
        CSlot(const CSlot&) = delete;
        CSlot& operator=(const CSlot&) = delete;

        ISecureDrive* GetDrive() const { return m_drive; }
        // The list-box text: the name, with "(letter)" after at most 12 characters of it.
        TStrW GetItemText();
        // Colours, button pictures, texts and enabled states from the safe's current state.
        void UpdateAppearance();
        // Button 1: closes an open safe, opens a closed one (each disarms the automation's
        // opposite step, so that the device must be seen changing before it acts again).
        void Toggle();
        // Button 2: the open safe in Explorer.
        void Display();
        // Button 0: a new safe in the empty slot, the safe's settings in a safe's slot.
        void OnAction();
        // The key devices present now: opens or closes the safe when its device came or went.
        // 1 when the evaluation must be repeated later (a modal dialogue is open).
        [[nodiscard]] int OnTokensChanged(const TArray<IKeyDevice*, IKeyDevice*>& devices);
        void OpenSafe(CPassword* fromDevice);
        void CloseSafe();
        void DropCache();
        void Draw(HDC dc, const RECT& item);
        CButton& GetButton(int index) { return m_buttons[index]; }
        const CHsvColor& GetHsv() const { return m_hsv; }
        [[nodiscard]] int HasOwnColor() const { return m_ownColor; }
        uint32_t GetTopColor() const { return m_topColor; }
        uint32_t GetBottomColor() const { return m_bottomColor; }
        [[nodiscard]] int IsOpenArmed() const { return m_openArmed; }
        [[nodiscard]] int IsCloseArmed() const { return m_closeArmed; }

    private:
        void Paint(Gdiplus::Graphics& graphics, HDC dc, const RECT& r, std::vector<CLine>& lines);
        void PaintSafeText(Gdiplus::Graphics& graphics, HDC dc, const RECT& r, int h, std::vector<CLine>& lines);
        void SetButton(int index, int bitmap, const wchar_t* textKey, int enabled, void (CSlot::*action)());
        TStrW GetDevice();

        CGdiBitmap m_cache;
        CSafeListCtrl* m_owner;
        ISecureDrive* m_drive;
        CButton m_buttons[3];
        uint32_t m_topColor = 0xFF000000;
        uint32_t m_bottomColor = 0xFF000000;
        int m_closeArmed = 1;
        int m_openArmed = 1;
        int m_ownColor = 0;
        CHsvColor m_hsv;
    };

    CSafeListCtrl();
    ~CSafeListCtrl() override;
    static const wchar_t* ControlClassName() { return L"LISTBOX"; }

    // Creates the list window in the parent, fills it, registers the remote methods and the
    // key-device handler, and starts the predefined safe's creation. The list window or null.
    HWND Create(CUI* ui, HWND parent, IForm* form, int statusId);

    void Fill();
    void Refresh();
    CSlot* AddSlot(ISecureDrive* drive);
    void RemoveAllSlots();
    void SetSortOrder(int order, int save);
    CSlot* FindFreeSlot();
    [[nodiscard]] int FindItemIndex(CSlot* slot);
    [[nodiscard]] int GetSlotCount() const { return m_slots.GetCount(); }
    CSlot* GetSlot(int index) { return m_slots[index]; }
    CUI& GetUI() { return m_ui; }
    [[nodiscard]] int IsBusy() const { return m_busy != 0; }
    HFONT GetNameFont() const { return m_nameFont; }
    HFONT GetSmallFont() const { return m_smallFont; }
    // The sort menu's choice as a click on it would make it; 0 changes nothing.
    void ApplySortCommand(int command);

    // The remote methods of the safes; every one answers 0, values travel in the out arguments.
    [[nodiscard]] int RemoteCreateNewDrive();
    [[nodiscard]] int RemoteCloseAllDrives();
    [[nodiscard]] int RemoteGetDriveState(unsigned long& state);
    [[nodiscard]] int RemoteCanCloseAllDrives(int& can);
    [[nodiscard]] int RemoteCanCreateNewDrive(int& can);
    [[nodiscard]] int RemoteGetDriveCount(unsigned long& count);
    [[nodiscard]] int RemoteGetDriveName(unsigned long index, CRPCTextBuffer name);
    [[nodiscard]] int RemoteOpenCloseDrive(unsigned long index);
    [[nodiscard]] int RemoteGetSpecificDriveState(unsigned long index, unsigned long& state);

    void OnTokenInserted(ITokenEventSender* sender) override;
    void OnTokenRemoved(ITokenEventSender* sender) override;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CSlot;
    class CBusy {
    public:
        explicit CBusy(CSafeListCtrl& list) : m_list(list) { ++m_list.m_busy; }
        ~CBusy() { --m_list.m_busy; }
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;

    private:
        CSafeListCtrl& m_list;
    };
    static void CALLBACK OnTokenTimer(HWND window, UINT, UINT_PTR, DWORD);
    void StartTokenTimer();
    void EvaluateTokens();
    void RegisterRemoteMethods();
    void UnregisterRemoteMethods();
    CRPC* GetStation();
    void OnMouseMove(POINT point);
    void OnLeftButtonUp(POINT point);
    void ShowSortMenu(POINT point);
    void SetStatusText(const TStrW& text);
    void AddItem(CSlot* slot);
    void RemoveSlotAt(int index);
    // The safe at a collection index; null out of range.
    ISecureDrive* DriveAt(unsigned long index);
    CSlot* SlotOf(ISecureDrive* drive);
    void EnsureFonts();

    TArray<CSlot*, CSlot*> m_slots;
    IForm* m_form = nullptr;
    int m_statusId = 0;
    TStrW m_statusText;
    int m_busy = 0;
    int m_registered = 0;
    CUI m_ui;
    CGdiFont m_nameFont;
    CGdiFont m_smallFont;
    CRPC* m_station = nullptr;
    CBitmapResource m_paneUnused;   // "BMP_SAFE_PANEBUTTON_UNUSED": the size of every button
    CBitmapResource m_pane;         // "BMP_SAFE_PANEBUTTON": behind the button under the mouse
};

// The position of a pointer in an array; -1 when it is not there. (The array's own Find needs a
// comparison, which pointer arrays do not carry.)
template <class T>
[[nodiscard]] int IndexOfPointer(const TArray<T*, T*>& array, const T* value)
{
    for (int i = 0; i < array.GetCount(); ++i)
        if (array[i] == value)
            return i;
    return -1;
}
template <class T>
[[nodiscard]] int IndexOfPointer(const TArray<T*>& array, const T* value)
{
    for (int i = 0; i < array.GetCount(); ++i)
        if (array[i] == value)
            return i;
    return -1;
}

// The item text of a safe: name, and " (letter)" after it shortened to 12 characters (9 and
// "...") when it has one.
TStrW MakeSlotItemText(const TStrW& name, const TStrW& device);
// The text cut so that it fits the width in the device context's font, ending in "..." when
// cut.
TStrW FitTextWithEllipsis(HDC dc, const wchar_t* text, int width);
// The ordering of two slots under a sort order: negative, 0 or positive. Slots without a safe
// come last.
[[nodiscard]] int CompareSlots(int order, CSafeListCtrl::CSlot* first, CSafeListCtrl::CSlot* second);

} // namespace Safe
} // namespace Velmorak

// Form operations whose controls are not in the library yet: the GDI+ drawn controls, the
// owner-drawn button, the string tables and the resource provider. Until they are, these
// operations create and change nothing.
#include "ui/FormOperations.h"

namespace Velmorak::Zuli {

void CFormBuilder::AddGdiplusLabel(int, const wchar_t*, int, int) {}
void CFormBuilder::AddImage(int, HICON) {}
void CFormBuilder::AddImageFromObject(int, Gdiplus::Image*) {}
void CFormBuilder::AddWaitBar(int) {}
void CFormBuilder::AddIUICtrl(int, Gdiplus::Image*) {}
void CFormBuilder::AddButton(int, const wchar_t*, int, DWORD) {}
void CFormBuilder::AddStyledButton(int, HICON, const wchar_t*) {}
void CFormBuilder::AddHyperlink(int, const wchar_t*) {}
void CFormBuilder::AddImageButton(int, Gdiplus::Image*, Gdiplus::Image*, Gdiplus::Image*) {}
void CFormBuilder::AddImageButtonFromIcon(int, HICON) {}
void CFormBuilder::AddBrowseEdit(int, int) {}
void CFormBuilder::CreateReBar(int, int, BOOL) {}
void CFormControls::SetButtonTextColor(int, COLORREF) {}
void CFormControls::SetButtonHoverColor(int, COLORREF) {}
void CFormControls::SetButtonImage(int, HICON) {}
void CFormControls::SetImage(int, int, Gdiplus::Image*) {}
void CFormControls::SetImageBitmap(int, Gdiplus::Image*, BOOL) {}
void CFormControls::InvalidateImage(int) {}
void CFormControls::SetImageButtonMargins(int, const RECT&) {}
void CFormControls::SetImageButtonOverlaySize(int, const RECT&) {}
void CFormControls::SetImageButtonTextAlign(int, int) {}
void CFormControls::SetImageButtonImageAlign(int, int, int) {}
void CFormControls::SetImageButtonRect(int, const RECT&) {}
void CFormControls::ArrangeMessageIcons(int, int, int, const wchar_t*) {}

} // namespace Velmorak::Zuli

// The message page's texts: where a message splits, and when its main text is short.
#include "product/ui/TaskCommonMessage.h"
#include "core/placeholders/TextWrap.h"
#include "product/framework/Product.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

// Short texts wrap into at most this many lines of this width.
constexpr int SHORT_TEXT_WIDTH = 40;
constexpr int SHORT_TEXT_LINES = 3;
// The product's display flag by which all messages are shown in the dialog's font.
constexpr int DISPLAY_PLAIN_MESSAGES = 1;

} // namespace

void SplitMessageText(const wchar_t* text, TStrW& mainText, TStrW& secondText)
{
    TStrW joined = InsertNoBreakSpaces(text);
    int blank = joined.GetLength() < 2 ? -1 : joined.Find(L"\n\n");
    if (blank < 0) {
        mainText = joined;
        return;
    }
    mainText = joined.Left(blank).TrimRightCopy(L"\n");
    secondText = joined.Mid(blank + 2).TrimLeftCopy(L"\n");
}

bool IsShortMessageText(CUI* ui, const wchar_t* text)
{
    CProduct* product = ui ? ui->GetProductObject() : nullptr;
    if (product && (product->GetNumberProperty(L"DisplayFlags", 0) & DISPLAY_PLAIN_MESSAGES))
        return false;
    return CountLines(WrapText(text, SHORT_TEXT_WIDTH, L"\n"), L"\n") <= SHORT_TEXT_LINES;
}

HFONT GetMessageFont(CUI* ui)
{
    return ui ? ui->GetContext().m_messageFont : nullptr;
}

} // namespace Velmorak

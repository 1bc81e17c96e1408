// The OLE drag of a text.
#include "features/passwordmanager/dragdrop/DDStatic.h"
#include "core/com/ComPtr.h"
#include "features/passwordmanager/dragdrop/DataObject.h"
#include "features/passwordmanager/dragdrop/DragText.h"
#include "features/passwordmanager/dragdrop/DropSource.h"
#include <ole2.h>

namespace Velmorak {

HRESULT MakeTextDataObject(const wchar_t* text, IDataObject** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    FORMATETC formats[2] = {
        {CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
        {CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
    };
    STGMEDIUM media[2] = {};
    media[0].tymed = media[1].tymed = TYMED_HGLOBAL;
    media[0].hGlobal = MakeAnsiTextBlock(text);
    media[1].hGlobal = MakeUnicodeTextBlock(text);
    if (!media[0].hGlobal || !media[1].hGlobal) {
        WipeAndFreeGlobal(media[0].hGlobal);
        WipeAndFreeGlobal(media[1].hGlobal);
        return E_OUTOFMEMORY;
    }
    return CDataObject::Create(formats, media, 2, out);  // the blocks are its own from here
}

bool RunTextDrag(const wchar_t* text, HRESULT* answer)
{
    HRESULT ignored = S_OK;
    HRESULT& result = answer ? *answer : ignored;
    result = S_FALSE;
    if (!text || !*text)
        return false;
    Com::TComPtr<IDropSource> source;
    result = CDropSource::Create(source.Receive());
    if (FAILED(result))
        return false;
    Com::TComPtr<IDataObject> data;
    result = MakeTextDataObject(text, data.Receive());
    if (FAILED(result))
        return false;
    DWORD effect = DROPEFFECT_NONE;
    result = DoDragDrop(data.Get(), source.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    return true;
}

} // namespace Velmorak

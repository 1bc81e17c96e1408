// Extended MAPI objects over a draft file. The draft is a MIME mail: a text/plain part is the
// body (PR_BODY, UTF-8 when its charset says so, else the ANSI code page), a text/html part the
// HTML body, a text/rtf part the formatted body (PR_RTF_COMPRESSED, in its uncompressed form),
// every other part an attachment stored by value (its Content-Type "name" the short name, its
// Content-Disposition "filename" the long name); a message/external-body part with
// access-type "local-file" is an attachment by reference to the file its "name" gives, a
// message/rfc822 part an embedded message and a part whose Content-Type has
// x-attach-method="ole" an OLE object (neither has PR_ATTACH_DATA_BIN). Quoted parameter
// values are taken as they stand (a Windows path keeps its backslashes). The header
// "X-Stand-In-Refuses" makes the store refuse what it lists (DraftFile.h); a plain body longer
// than kLargestPropertyText is served through its stream only, as stores serve large values.
//
// Properties are kept by identifier; text is kept wide and served as either string type, as a
// message store converts. An attachment opened or created works on a copy that IAttach::
// SaveChanges puts into the message; IMessage::SaveChanges writes the file (a temporary file
// replaced on success).
#include "DraftMessage.h"
#include "DraftFile.h"
// the four MAPI interface identifiers the objects answer, defined here
#define USES_IID_IMAPIProp
#define USES_IID_IMAPITable
#define USES_IID_IMessage
#define USES_IID_IAttachment
#include <initguid.h>
#include <mapiguid.h>
#include <mapicode.h>
#include <mapitags.h>
#include <mapiutil.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace MailStandIn {

namespace {

// ---- mapi32's buffers: what the caller frees with MAPIFreeBuffer ----

using AllocateBuffer = SCODE(WINAPI*)(ULONG, LPVOID*);

AllocateBuffer Allocator()
{
    HMODULE mapi = GetModuleHandleW(L"mapi32.dll");
    if (!mapi)
        mapi = LoadLibraryW(L"mapi32.dll"); // kept: the caller frees with it
    // ordinal 13: MAPIAllocateBuffer
    return mapi ? reinterpret_cast<AllocateBuffer>(reinterpret_cast<void*>(GetProcAddress(mapi, MAKEINTRESOURCEA(13))))
                : nullptr;
}

size_t Aligned(size_t size) { return (size + 7) & ~size_t(7); }

// Why the store gives no value for the tag: MAPI_E_NOT_FOUND when there is none, or the
// refusal of a plain body too large for a property or unreadable by the draft's setting.
HRESULT Withheld(const CProps& props, ULONG tag, const CDraft* draft)
{
    const auto found = props.find(PROP_ID(tag));
    if (found == props.end())
        return MAPI_E_NOT_FOUND;
    if (draft && PROP_ID(tag) == PROP_ID(PR_BODY_W)) {
        if (draft->Refuses("body-read"))
            return MAPI_E_CALL_FAILED;
        if (found->second.text.size() > kLargestPropertyText)
            return MAPI_E_NOT_ENOUGH_MEMORY;
    }
    return S_OK;
}

// The values of the tags in one buffer of mapi32; a tag without a value of a fitting type gets
// PT_ERROR with MAPI_E_NOT_FOUND (or the refusal, Withheld) and the answer
// MAPI_W_ERRORS_RETURNED.
HRESULT PackValues(const CProps& props, const std::vector<ULONG>& tags, SPropValue** values, const CDraft* draft = nullptr)
{
    *values = nullptr;
    const auto lookup = [&](ULONG tag) -> const CValue* {
        const auto found = props.find(PROP_ID(tag));
        if (found == props.end() || FAILED(Withheld(props, tag, draft)))
            return nullptr;
        const ULONG type = PROP_TYPE(tag);
        const ULONG held = found->second.type;
        const bool fits = (held == PT_UNICODE && (type == PT_UNICODE || type == PT_STRING8)) || held == type;
        return fits ? &found->second : nullptr;
    };
    size_t size = Aligned(sizeof(SPropValue) * std::max<size_t>(tags.size(), 1));
    for (ULONG tag : tags) {
        if (const CValue* value = lookup(tag)) {
            if (PROP_TYPE(tag) == PT_UNICODE)
                size += Aligned((value->text.size() + 1) * sizeof(wchar_t));
            else if (PROP_TYPE(tag) == PT_STRING8)
                size += Aligned(Narrow(value->text, CP_ACP).size() + 1);
            else if (PROP_TYPE(tag) == PT_BINARY)
                size += Aligned(value->bytes.size());
        }
    }
    const AllocateBuffer allocate = Allocator();
    void* block = nullptr;
    if (!allocate || FAILED(allocate(ULONG(size), &block)) || !block)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    memset(block, 0, size);
    SPropValue* out = static_cast<SPropValue*>(block);
    BYTE* extra = static_cast<BYTE*>(block) + Aligned(sizeof(SPropValue) * std::max<size_t>(tags.size(), 1));
    HRESULT result = S_OK;
    for (size_t i = 0; i < tags.size(); ++i) {
        const ULONG tag = tags[i];
        const CValue* value = lookup(tag);
        if (!value) {
            out[i].ulPropTag = PROP_TAG(PT_ERROR, PROP_ID(tag));
            const HRESULT why = Withheld(props, tag, draft);
            out[i].Value.err = FAILED(why) ? why : MAPI_E_NOT_FOUND;
            result = MAPI_W_ERRORS_RETURNED;
            continue;
        }
        out[i].ulPropTag = tag;
        switch (PROP_TYPE(tag)) {
        case PT_LONG:
            out[i].Value.l = value->number;
            break;
        case PT_UNICODE:
            memcpy(extra, value->text.c_str(), (value->text.size() + 1) * sizeof(wchar_t));
            out[i].Value.lpszW = reinterpret_cast<LPWSTR>(extra);
            extra += Aligned((value->text.size() + 1) * sizeof(wchar_t));
            break;
        case PT_STRING8: {
            const std::string narrow = Narrow(value->text, CP_ACP);
            memcpy(extra, narrow.c_str(), narrow.size() + 1);
            out[i].Value.lpszA = reinterpret_cast<LPSTR>(extra);
            extra += Aligned(narrow.size() + 1);
            break;
        }
        case PT_BINARY:
            if (!value->bytes.empty())
                memcpy(extra, value->bytes.data(), value->bytes.size());
            out[i].Value.bin.cb = ULONG(value->bytes.size());
            out[i].Value.bin.lpb = extra;
            extra += Aligned(value->bytes.size());
            break;
        }
    }
    *values = out;
    return result;
}

std::vector<ULONG> Tags(const SPropTagArray* tags)
{
    std::vector<ULONG> list;
    for (ULONG i = 0; tags && i < tags->cValues; ++i)
        list.push_back(tags->aulPropTag[i]);
    return list;
}

HRESULT SetValues(CProps& props, ULONG count, const SPropValue* values)
{
    if (count && !values)
        return MAPI_E_INVALID_PARAMETER;
    for (ULONG i = 0; i < count; ++i) {
        const SPropValue& in = values[i];
        CValue value;
        switch (PROP_TYPE(in.ulPropTag)) {
        case PT_LONG:
            value = Number(in.Value.l);
            break;
        case PT_UNICODE:
            value = Text(in.Value.lpszW ? in.Value.lpszW : L"");
            break;
        case PT_STRING8:
            value = Text(Widen(in.Value.lpszA ? in.Value.lpszA : "", CP_ACP));
            break;
        case PT_BINARY:
            value.type = PT_BINARY;
            if (in.Value.bin.cb)
                value.bytes.assign(in.Value.bin.lpb, in.Value.bin.lpb + in.Value.bin.cb);
            break;
        default:
            return MAPI_E_BAD_VALUE;
        }
        props[PROP_ID(in.ulPropTag)] = value;
    }
    return S_OK;
}

// ---- COM objects ----

#define STANDIN_UNSUPPORTED(name, ...) \
    STDMETHODIMP name(__VA_ARGS__) override { return MAPI_E_NO_SUPPORT; }

// The IUnknown part of the stand-in's objects.
template <class Interface>
class TObject : public Interface {
public:
    virtual ~TObject() = default;
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!Answers(iid))
            return E_NOINTERFACE;
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&m_references)); }
    STDMETHODIMP_(ULONG) Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0)
            delete this;
        return ULONG(left);
    }

protected:
    virtual bool Answers(REFIID iid) const { return iid == IID_IUnknown; }

private:
    LONG m_references = 1;
};

// The bytes of PR_ATTACH_DATA_BIN; Commit puts them into the attachment's properties.
class CDataStream : public TObject<IStream> {
public:
    CDataStream(IUnknown* owner, CProps* props, std::vector<BYTE> bytes)
        : m_owner(owner), m_props(props), m_bytes(std::move(bytes))
    {
        m_owner->AddRef();
    }
    ~CDataStream() override { m_owner->Release(); }

    STDMETHODIMP Read(void* buffer, ULONG count, ULONG* read) override
    {
        const size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const ULONG taken = ULONG(std::min<size_t>(count, left));
        if (taken)
            memcpy(buffer, m_bytes.data() + m_position, taken);
        m_position += taken;
        if (read)
            *read = taken;
        return S_OK;
    }
    STDMETHODIMP Write(const void* buffer, ULONG count, ULONG* written) override
    {
        if (m_position + count > m_bytes.size())
            m_bytes.resize(m_position + count);
        if (count)
            memcpy(m_bytes.data() + m_position, buffer, count);
        m_position += count;
        if (written)
            *written = count;
        return S_OK;
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        LONGLONG base = origin == STREAM_SEEK_CUR ? LONGLONG(m_position)
                        : origin == STREAM_SEEK_END ? LONGLONG(m_bytes.size()) : 0;
        if (base + move.QuadPart < 0)
            return STG_E_INVALIDFUNCTION;
        m_position = size_t(base + move.QuadPart);
        if (position)
            position->QuadPart = m_position;
        return S_OK;
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override
    {
        m_bytes.resize(size_t(size.QuadPart));
        return S_OK;
    }
    STDMETHODIMP CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) override
    {
        const size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
        const ULONG taken = ULONG(std::min<ULONGLONG>(count.QuadPart, left));
        ULONG done = 0;
        const HRESULT result = taken ? target->Write(m_bytes.data() + m_position, taken, &done) : S_OK;
        m_position += done;
        if (read)
            read->QuadPart = done;
        if (written)
            written->QuadPart = done;
        return result;
    }
    STDMETHODIMP Commit(DWORD) override
    {
        if (!m_props)
            return STG_E_ACCESSDENIED; // a stream on another value is read only
        CValue value;
        value.type = PT_BINARY;
        value.bytes = m_bytes;
        (*m_props)[PROP_ID(PR_ATTACH_DATA_BIN)] = value;
        return S_OK;
    }
    STDMETHODIMP Revert() override { return S_OK; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHODIMP Stat(STATSTG* stat, DWORD) override
    {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        memset(stat, 0, sizeof(*stat));
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_bytes.size();
        return S_OK;
    }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

protected:
    bool Answers(REFIID iid) const override
    {
        return iid == IID_IUnknown || iid == IID_IStream || iid == IID_ISequentialStream;
    }

private:
    IUnknown* m_owner;
    CProps* m_props;
    std::vector<BYTE> m_bytes;
    size_t m_position = 0;
};

// The IMAPIProp part over a property map; SaveChanges is the owner's.
template <class Interface>
class TProps : public TObject<Interface> {
public:
    STDMETHODIMP GetLastError(HRESULT, ULONG, LPMAPIERROR* error) override
    {
        if (error)
            *error = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetProps(LPSPropTagArray tags, ULONG, ULONG* count, LPSPropValue* values) override
    {
        if (!tags || !count || !values)
            return MAPI_E_INVALID_PARAMETER;
        *count = tags->cValues;
        return PackValues(Props(), Tags(tags), values, Draft());
    }
    STANDIN_UNSUPPORTED(GetPropList, ULONG, LPSPropTagArray*)
    STDMETHODIMP OpenProperty(ULONG tag, LPCIID iid, ULONG, ULONG flags, LPUNKNOWN* out) override
    {
        if (!out || !iid)
            return MAPI_E_INVALID_PARAMETER;
        *out = nullptr;
        if (tag == PR_ATTACH_DATA_OBJ)
            return OpenObject(*iid, out);
        if (!(*iid == IID_IStream))
            return MAPI_E_NO_SUPPORT;
        if (PROP_ID(tag) != PROP_ID(PR_ATTACH_DATA_BIN)) {
            // any other value, read only: text in the type asked for
            if (flags & (MAPI_CREATE | MAPI_MODIFY))
                return MAPI_E_NO_ACCESS;
            const auto found = Props().find(PROP_ID(tag));
            if (found == Props().end() || PROP_ID(tag) == kObjectPartId)
                return MAPI_E_NOT_FOUND;
            if (Draft() && PROP_ID(tag) == PROP_ID(PR_BODY_W) && Draft()->Refuses("body-read"))
                return MAPI_E_CALL_FAILED;
            std::vector<BYTE> bytes;
            const CValue& value = found->second;
            if (value.type == PT_UNICODE && PROP_TYPE(tag) == PT_UNICODE)
                bytes.assign(reinterpret_cast<const BYTE*>(value.text.c_str()),
                             reinterpret_cast<const BYTE*>(value.text.c_str() + value.text.size()));
            else if (value.type == PT_UNICODE && PROP_TYPE(tag) == PT_STRING8) {
                const std::string narrow = Narrow(value.text, CP_ACP);
                bytes.assign(narrow.begin(), narrow.end());
            } else if (value.type == PT_BINARY && PROP_TYPE(tag) == PT_BINARY)
                bytes = value.bytes;
            else
                return MAPI_E_NOT_FOUND;
            *out = static_cast<IStream*>(new CDataStream(this, nullptr, std::move(bytes)));
            return S_OK;
        }
        std::vector<BYTE> bytes;
        const auto found = Props().find(PROP_ID(PR_ATTACH_DATA_BIN));
        if (!(flags & MAPI_CREATE)) {
            if (found == Props().end())
                return MAPI_E_NOT_FOUND;
            bytes = found->second.bytes;
        }
        *out = static_cast<IStream*>(new CDataStream(this, &Props(), std::move(bytes)));
        return S_OK;
    }
    STDMETHODIMP SetProps(ULONG count, LPSPropValue values, LPSPropProblemArray* problems) override
    {
        if (problems)
            *problems = nullptr;
        for (ULONG i = 0; values && i < count; ++i)
            if (Refused(values[i].ulPropTag))
                return MAPI_E_NO_ACCESS;
        return SetValues(Props(), count, values);
    }
    STDMETHODIMP DeleteProps(LPSPropTagArray tags, LPSPropProblemArray* problems) override
    {
        if (problems)
            *problems = nullptr;
        if (!tags)
            return MAPI_E_INVALID_PARAMETER;
        for (ULONG i = 0; i < tags->cValues; ++i)
            if (Refused(tags->aulPropTag[i]))
                return MAPI_E_NO_ACCESS;
        for (ULONG i = 0; i < tags->cValues; ++i)
            Props().erase(PROP_ID(tags->aulPropTag[i]));
        return S_OK;
    }
    STANDIN_UNSUPPORTED(CopyTo, ULONG, LPCIID, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG,
                        LPSPropProblemArray*)
    STANDIN_UNSUPPORTED(CopyProps, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG, LPSPropProblemArray*)
    STANDIN_UNSUPPORTED(GetNamesFromIDs, LPSPropTagArray*, LPGUID, ULONG, ULONG*, LPMAPINAMEID**)
    STANDIN_UNSUPPORTED(GetIDsFromNames, ULONG, LPMAPINAMEID*, ULONG, LPSPropTagArray*)

protected:
    virtual CProps& Props() = 0;
    // the message's draft, whose settings say what the store refuses; none for an attachment
    virtual const CDraft* Draft() const { return nullptr; }
    // PR_ATTACH_DATA_OBJ: what an embedded message or OLE object holds
    virtual HRESULT OpenObject(REFIID, LPUNKNOWN*) { return MAPI_E_NOT_FOUND; }

private:
    bool Refused(ULONG tag) const
    {
        const CDraft* draft = Draft();
        return draft && ((PROP_ID(tag) == kRtfCompressedId && draft->Refuses("rtf-change")) ||
                         (PROP_ID(tag) == PROP_ID(PR_BODY_W) && draft->Refuses("body-change")));
    }
};

// The tables HrQueryAllRows may be asked about.
std::mutex g_tablesLock;
std::set<IMAPITable*> g_tables;

class CTable : public TObject<IMAPITable> {
public:
    explicit CTable(std::vector<CProps> rows) : m_rows(std::move(rows))
    {
        std::lock_guard<std::mutex> lock(g_tablesLock);
        g_tables.insert(this);
    }
    ~CTable() override
    {
        std::lock_guard<std::mutex> lock(g_tablesLock);
        g_tables.erase(this);
    }
    const std::vector<CProps>& Rows() const { return m_rows; }

    STDMETHODIMP GetLastError(HRESULT, ULONG, LPMAPIERROR* error) override
    {
        if (error)
            *error = nullptr;
        return S_OK;
    }
    STANDIN_UNSUPPORTED(Advise, ULONG, LPMAPIADVISESINK, ULONG*)
    STANDIN_UNSUPPORTED(Unadvise, ULONG)
    STANDIN_UNSUPPORTED(GetStatus, ULONG*, ULONG*)
    STANDIN_UNSUPPORTED(SetColumns, LPSPropTagArray, ULONG)
    STANDIN_UNSUPPORTED(QueryColumns, ULONG, LPSPropTagArray*)
    STDMETHODIMP GetRowCount(ULONG, ULONG* count) override
    {
        if (!count)
            return MAPI_E_INVALID_PARAMETER;
        *count = ULONG(m_rows.size());
        return S_OK;
    }
    STANDIN_UNSUPPORTED(SeekRow, BOOKMARK, LONG, LONG*)
    STANDIN_UNSUPPORTED(SeekRowApprox, ULONG, ULONG)
    STANDIN_UNSUPPORTED(QueryPosition, ULONG*, ULONG*, ULONG*)
    STANDIN_UNSUPPORTED(FindRow, LPSRestriction, BOOKMARK, ULONG)
    STANDIN_UNSUPPORTED(Restrict, LPSRestriction, ULONG)
    STANDIN_UNSUPPORTED(CreateBookmark, BOOKMARK*)
    STANDIN_UNSUPPORTED(FreeBookmark, BOOKMARK)
    STANDIN_UNSUPPORTED(SortTable, LPSSortOrderSet, ULONG)
    STANDIN_UNSUPPORTED(QuerySortOrder, LPSSortOrderSet*)
    STANDIN_UNSUPPORTED(QueryRows, LONG, ULONG, LPSRowSet*)
    STDMETHODIMP Abort() override { return MAPI_E_NO_SUPPORT; }
    STANDIN_UNSUPPORTED(ExpandRow, ULONG, LPBYTE, ULONG, ULONG, LPSRowSet*, ULONG*)
    STANDIN_UNSUPPORTED(CollapseRow, ULONG, LPBYTE, ULONG, ULONG*)
    STANDIN_UNSUPPORTED(WaitForCompletion, ULONG, ULONG, ULONG*)
    STANDIN_UNSUPPORTED(GetCollapseState, ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*)
    STANDIN_UNSUPPORTED(SetCollapseState, ULONG, ULONG, LPBYTE, BOOKMARK*)

protected:
    bool Answers(REFIID iid) const override { return iid == IID_IUnknown || iid == IID_IMAPITable; }

private:
    std::vector<CProps> m_rows;
};

HRESULT OpenMessageOf(const std::vector<BYTE>& mail, LPUNKNOWN* out);

// An attachment opened or created: a copy that SaveChanges puts into the message.
class CAttach : public TProps<IAttach> {
public:
    CAttach(std::shared_ptr<CDraft> draft, CAttachment attachment)
        : m_draft(std::move(draft)), m_attachment(std::move(attachment))
    {
    }
    STDMETHODIMP SaveChanges(ULONG) override
    {
        for (CAttachment& existing : m_draft->attachments) {
            if (existing.number == m_attachment.number) {
                existing = m_attachment;
                return S_OK;
            }
        }
        m_draft->attachments.push_back(m_attachment);
        return S_OK;
    }

protected:
    CProps& Props() override { return m_attachment.props; }
    // an embedded message as a message of its own (read only), an OLE object's data as a stream
    HRESULT OpenObject(REFIID iid, LPUNKNOWN* out) override
    {
        const auto method = Props().find(PROP_ID(PR_ATTACH_METHOD));
        const auto part = Props().find(kObjectPartId);
        if (method == Props().end() || part == Props().end())
            return MAPI_E_NOT_FOUND;
        if (method->second.number == ATTACH_EMBEDDED_MSG && iid == IID_IMessage)
            return OpenMessageOf(part->second.bytes, out);
        if (method->second.number == ATTACH_OLE && iid == IID_IStream) {
            *out = static_cast<IStream*>(new CDataStream(this, nullptr, part->second.bytes));
            return S_OK;
        }
        return MAPI_E_INTERFACE_NOT_SUPPORTED;
    }
    bool Answers(REFIID iid) const override
    {
        return iid == IID_IUnknown || iid == IID_IMAPIProp || iid == IID_IAttachment;
    }

private:
    std::shared_ptr<CDraft> m_draft;
    CAttachment m_attachment;
};

class CMessage : public TProps<IMessage> {
public:
    explicit CMessage(std::shared_ptr<CDraft> draft) : m_draft(std::move(draft)) {}

    STDMETHODIMP SaveChanges(ULONG) override { return WriteDraft(*m_draft); }
    STDMETHODIMP GetAttachmentTable(ULONG, LPMAPITABLE* table) override
    {
        if (!table)
            return MAPI_E_INVALID_PARAMETER;
        std::vector<CProps> rows;
        for (const CAttachment& attachment : m_draft->attachments) {
            CProps row;
            row[PROP_ID(PR_ATTACH_NUM)] = Number(LONG(attachment.number));
            for (ULONG id : {PROP_ID(PR_ATTACH_METHOD), PROP_ID(PR_ATTACH_LONG_FILENAME_W)}) {
                const auto found = attachment.props.find(id);
                if (found != attachment.props.end())
                    row[id] = found->second;
            }
            rows.push_back(row);
        }
        *table = new CTable(std::move(rows));
        return S_OK;
    }
    STDMETHODIMP OpenAttach(ULONG number, LPCIID, ULONG, LPATTACH* attach) override
    {
        if (!attach)
            return MAPI_E_INVALID_PARAMETER;
        *attach = nullptr;
        for (const CAttachment& attachment : m_draft->attachments) {
            if (attachment.number == number) {
                *attach = new CAttach(m_draft, attachment);
                return S_OK;
            }
        }
        return MAPI_E_NOT_FOUND;
    }
    STDMETHODIMP CreateAttach(LPCIID, ULONG, ULONG* number, LPATTACH* attach) override
    {
        if (!number || !attach)
            return MAPI_E_INVALID_PARAMETER;
        CAttachment created;
        created.number = m_draft->nextNumber++;
        *number = created.number;
        *attach = new CAttach(m_draft, created);
        return S_OK;
    }
    STDMETHODIMP DeleteAttach(ULONG number, ULONG, LPMAPIPROGRESS, ULONG) override
    {
        auto& list = m_draft->attachments;
        const auto found = std::find_if(list.begin(), list.end(),
                                        [number](const CAttachment& attachment) { return attachment.number == number; });
        if (found == list.end())
            return MAPI_E_NOT_FOUND;
        list.erase(found);
        return S_OK;
    }
    STANDIN_UNSUPPORTED(GetRecipientTable, ULONG, LPMAPITABLE*)
    STANDIN_UNSUPPORTED(ModifyRecipients, ULONG, LPADRLIST)
    STANDIN_UNSUPPORTED(SubmitMessage, ULONG)
    STANDIN_UNSUPPORTED(SetReadFlag, ULONG)

protected:
    CProps& Props() override { return m_draft->props; }
    const CDraft* Draft() const override { return m_draft.get(); }
    bool Answers(REFIID iid) const override
    {
        return iid == IID_IUnknown || iid == IID_IMAPIProp || iid == IID_IMessage;
    }

private:
    std::shared_ptr<CDraft> m_draft;
};

HRESULT OpenMessageOf(const std::vector<BYTE>& mail, LPUNKNOWN* out)
{
    auto draft = std::make_shared<CDraft>();
    if (!ParseDraft(std::string(mail.begin(), mail.end()), *draft))
        return MAPI_E_CORRUPT_DATA;
    *out = static_cast<IMessage*>(new CMessage(draft)); // no path of its own: SaveChanges fails
    return S_OK;
}

} // namespace

HRESULT OpenDraft(const wchar_t* path, IMessage** message)
{
    if (!path || !*path || !message)
        return E_INVALIDARG;
    *message = nullptr;
    auto draft = std::make_shared<CDraft>();
    draft->path = path;
    std::string mail;
    if (ReadFileBytes(path, mail) && !ParseDraft(mail, *draft))
        return MAPI_E_CORRUPT_DATA;
    *message = new CMessage(draft);
    return S_OK;
}

HRESULT QueryAllRows(IMAPITable* table, const SPropTagArray* columns, SRowSet** rows)
{
    if (!rows)
        return MAPI_E_INVALID_PARAMETER;
    *rows = nullptr;
    std::vector<CProps> found;
    {
        std::lock_guard<std::mutex> lock(g_tablesLock);
        if (!g_tables.count(table))
            return MAPI_E_INVALID_PARAMETER;
        found = static_cast<CTable*>(table)->Rows();
    }
    std::vector<ULONG> tags = Tags(columns);
    if (tags.empty())
        tags = {PR_ATTACH_NUM, PR_ATTACH_METHOD, PR_ATTACH_LONG_FILENAME_W};
    const AllocateBuffer allocate = Allocator();
    void* block = nullptr;
    const size_t size = offsetof(SRowSet, aRow) + sizeof(SRow) * std::max<size_t>(found.size(), 1);
    if (!allocate || FAILED(allocate(ULONG(size), &block)) || !block)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    memset(block, 0, size);
    SRowSet* set = static_cast<SRowSet*>(block);
    for (const CProps& props : found) {
        SRow& row = set->aRow[set->cRows];
        if (FAILED(PackValues(props, tags, &row.lpProps))) {
            // FreeProws frees what was made so far
            HMODULE mapi = GetModuleHandleW(L"mapi32.dll");
            using FreeRows = void(WINAPI*)(LPSRowSet);
            // ordinal 140: FreeProws
            if (auto free = reinterpret_cast<FreeRows>(reinterpret_cast<void*>(GetProcAddress(mapi, MAKEINTRESOURCEA(140)))))
                free(set);
            return MAPI_E_NOT_ENOUGH_MEMORY;
        }
        row.cValues = ULONG(tags.size());
        ++set->cRows;
    }
    *rows = set;
    return S_OK;
}

} // namespace MailStandIn

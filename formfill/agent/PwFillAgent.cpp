// The form-fill agent: its browser list, the fill of a completed page and the capture of a
// submitted log-in.
#include "formfill/agent/PwFillAgent.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/ipc/IPCMessage.h"
#include "core/threads/CriticalSection.h"
#include "formfill/agent/FormData.h"
#include "formfill/protocol/FormFillNames.h"
#include "webbrowser/ie/IEBrowser.h"
#include <vector>

namespace Velmorak {
namespace FormFill {

namespace {

const wchar_t kTextType[] = L"text";
const wchar_t kPasswordType[] = L"password";

void DeleteElements(TArray<IBrowserFormElement*, IBrowserFormElement*>& elements)
{
    for (IBrowserFormElement* element : elements)
        delete element;
    elements.RemoveAll();
}

// An answer buffer of the get call; wiped when it goes, since it may hold a password.
class CAnswer {
public:
    CAnswer() : m_text(PWFILLAGENT_TEXT_BYTES / 2 + 1, L'\0') {}
    ~CAnswer() { WipeMemory(m_text.data(), m_text.size() * sizeof(wchar_t)); }
    CAnswer(const CAnswer&) = delete;
    CAnswer& operator=(const CAnswer&) = delete;
    wchar_t* Buffer() { return m_text.data(); }
    TStrW Text() const { return TStrW(m_text.data()); }

private:
    std::vector<wchar_t> m_text;
};

} // namespace

// ---- client ----

CPwFillAgent::CBrowserClient::CBrowserClient(IBrowser* browser, CPwFillAgent& agent) : m_browser(browser), m_agent(agent)
{
    (void)m_browser->AddHandler(this); // answers the handler's attach result, always 0
}

CPwFillAgent::CBrowserClient::~CBrowserClient()
{
    CCriticalSectionLock lock(m_agent.m_lock);
    m_browser->RemoveHandler(this);
    delete m_browser;
    m_browser = nullptr;
}

void CPwFillAgent::CBrowserClient::OnNavigateComplete(IBrowser*, const TStrW&)
{
    CCriticalSectionLock lock(m_agent.m_lock);
}

void CPwFillAgent::CBrowserClient::OnDocumentComplete(IBrowser*, const TStrW&)
{
    CCriticalSectionLock lock(m_agent.m_lock);
    Fill();
}

void CPwFillAgent::CBrowserClient::OnQuit(IBrowser*)
{
    CCriticalSectionLock lock(m_agent.m_lock);
    m_alive = 0;
}

void CPwFillAgent::CBrowserClient::OnBeforeNavigate(IBrowser*, const TStrW&, const TStrW&,
                                                    const TArray<TStrW>& postData, const TStrW&, int&)
{
    CCriticalSectionLock lock(m_agent.m_lock);
    // the next completed page is handled again
    m_filled = 0;
    Capture(postData);
}

void CPwFillAgent::CBrowserClient::Fill()
{
    // a page is handled once, when it is complete: frames complete before their page
    if (m_filled || m_browser->GetReadyState() != 4)
        return;
    m_filled = 1;
    m_textFieldNames.RemoveAll();
    m_passwordFieldName.Empty();
    TArray<IBrowserFormElement*, IBrowserFormElement*> elements;
    (void)m_browser->GetFormElements(elements); // a page without inputs leaves the list empty
    bool hasPassword = false;
    for (IBrowserFormElement* element : elements)
        if (element->GetType() == kPasswordType)
            hasPassword = true;
    if (hasPassword) {
        const TStrW url = m_browser->GetLocationURL();
        CAnswer nameField, userName, passwordField, password;
        CIPCMessage call(PWFILLAGENT_CALL_GET, &m_agent.m_station);
        call.AddText(url);
        call.AddTextBuffer(nameField.Buffer(), PWFILLAGENT_TEXT_BYTES);
        call.AddTextBuffer(userName.Buffer(), PWFILLAGENT_TEXT_BYTES);
        call.AddTextBuffer(passwordField.Buffer(), PWFILLAGENT_TEXT_BYTES);
        call.AddTextBuffer(password.Buffer(), PWFILLAGENT_TEXT_BYTES);
        // without an answer the buffers stay empty and nothing is filled
        (void)call.Send();
        // a record without a password fills nothing, not even the name
        if (!password.Text().IsEmpty()) {
            const TStrW nameFieldText = nameField.Text(), passwordFieldText = passwordField.Text();
            for (IBrowserFormElement* element : elements) {
                const TStrW type = element->GetType(), name = element->GetName();
                const TStrW* value = nullptr;
                TStrW userNameText, passwordText;
                if (type == kTextType && name == nameFieldText) {
                    userNameText = userName.Text();
                    value = &userNameText;
                } else if (type == kPasswordType && name == passwordFieldText) {
                    passwordText = password.Text();
                    value = &passwordText;
                }
                if (!value)
                    continue;
                // a style the page refuses leaves the field filled all the same
                (void)element->SetBackgroundColor(FILLED_BACKGROUND);
                (void)element->SetColor(FILLED_TEXT);
                (void)element->SetBorderColor(FILLED_BORDER);
                (void)element->SetBorderWidth(FILLED_BORDER_WIDTH);
                (void)element->SetBorderStyle(FILLED_BORDER_STYLE);
                (void)element->SetValue(*value);
            }
        }
    }
    DeleteElements(elements);
    // read again: filling may have changed the page
    (void)m_browser->GetFormElements(elements);
    RememberLoginFields(elements);
    DeleteElements(elements);
}

void CPwFillAgent::CBrowserClient::RememberLoginFields(TArray<IBrowserFormElement*, IBrowserFormElement*>& elements)
{
    TArray<TStrW> textNames, passwordNames;
    for (IBrowserFormElement* element : elements) {
        const TStrW type = element->GetType();
        if (type == kTextType)
            textNames.Add(element->GetName());
        else if (type == kPasswordType)
            passwordNames.Add(element->GetName());
    }
    // a page with several password inputs (a change of password) or without a name is not a
    // log-in: it is never captured
    if (passwordNames.GetCount() == 1 && textNames.GetCount() > 0) {
        m_textFieldNames = textNames;
        m_passwordFieldName = passwordNames[0];
    }
}

void CPwFillAgent::CBrowserClient::Capture(const TArray<TStrW>& postData)
{
    if (postData.GetCount() == 0 || m_passwordFieldName.IsEmpty())
        return;
    CFormFields form;
    form.Parse(postData[0]);
    const TStrW* password = form.Find(m_passwordFieldName);
    if (form.GetCount() == 0 || !password || password->IsEmpty())
        return;
    for (const TStrW& name : m_textFieldNames) {
        const TStrW* userName = form.Find(name);
        if (!userName || userName->IsEmpty())
            continue;
        const TStrW url = m_browser->GetLocationURL();
        const TStrW location = SchemeAndHostOf(url);
        const TStrW title = DisplayNameOf(url, m_browser->GetLocationName());
        CIPCMessage call(PWFILLAGENT_CALL_SET, &m_agent.m_station);
        call.AddText(url);
        call.AddText(location);
        call.AddText(title);
        call.AddText(name);
        call.AddText(*userName);
        call.AddText(m_passwordFieldName);
        call.AddText(*password);
        (void)call.Send(); // a log-in nobody takes is lost, as one typed while the program is closed
        return;
    }
}

// ---- agent ----

CPwFillAgent::CPwFillAgent(DWORD owner) : m_station(owner), m_rescan(CreateEventW(nullptr, FALSE, TRUE, nullptr))
{
    InitializeCriticalSection(&m_lock);
    Com::TComPtr<IUnknown> unknown;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.ReceiveVoid())) &&
        unknown) {
        (void)OleRun(unknown.Get()); // a collection that is not a runnable object runs already
        if (SUCCEEDED(unknown.Query(IID_IShellWindows, m_shellWindows)))
            (void)Connect(m_shellWindows.Get()); // without its events the list is built at start only
    }
}

CPwFillAgent::~CPwFillAgent()
{
    Disconnect();
    while (m_clients.GetCount() > 0) {
        CBrowserClient* client = m_clients[0];
        m_clients.RemoveAt(0);
        delete client;
    }
    m_shellWindows.Reset();
    (void)m_station.Close(); // always 0
    m_rescan.Reset();
    DeleteCriticalSection(&m_lock);
}

int CPwFillAgent::Open()
{
    return m_station.Open();
}

void CPwFillAgent::WindowRegistered(long)
{
    SetEvent(m_rescan.Get());
}

void CPwFillAgent::WindowRevoked(long)
{
    SetEvent(m_rescan.Get());
}

TArray<IBrowser*, IBrowser*> CPwFillAgent::FindBrowsers()
{
    TArray<IBrowser*, IBrowser*> found;
    Com::TComPtr<IShellWindows> windows;
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows, windows.ReceiveVoid())) ||
        !windows)
        return found;
    long count = 0;
    if (FAILED(windows->get_Count(&count)))
        count = 0;
    for (long i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        V_VT(&index) = VT_I4;
        V_I4(&index) = i;
        Com::TComPtr<IDispatch> item;
        if (FAILED(windows->Item(index, item.Receive())) || !item)
            continue;
        Com::TComPtr<IWebBrowser2> browser;
        if (SUCCEEDED(item.Query(IID_IWebBrowser2, browser))) {
            auto* wrapper = new CIEBrowser();
            (void)wrapper->AttachWebBrowser(browser.Get()); // always 0
            found.Add(wrapper);
        }
    }
    return found;
}

void CPwFillAgent::RebuildClients()
{
    CCriticalSectionLock lock(m_lock);
    ResetEvent(m_rescan.Get());
    TArray<IBrowser*, IBrowser*> found = FindBrowsers();
    for (IBrowser* browser : found) {
        bool watched = false;
        for (CBrowserClient* client : m_clients)
            if (client->GetBrowser()->IsSameBrowser(browser))
                watched = true;
        if (watched)
            delete browser;
        else
            m_clients.Add(new CBrowserClient(browser, *this));
    }
    for (int i = 0; i < m_clients.GetCount();) {
        CBrowserClient* client = m_clients[i];
        if (client->IsAlive() && client->GetBrowser()->IsVisible()) {
            ++i;
            continue;
        }
        m_clients.RemoveAt(i);
        delete client;
    }
}

} // namespace FormFill
} // namespace Velmorak

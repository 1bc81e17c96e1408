// Tests of the stored presets with a UI service that answers from a script: the name check,
// the question loop of storing and what a stored preset holds.
#include "features/tracedestructor/presets/TracePresets.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::wstring Text(const wchar_t* key)
{
    return LoadStringTableText(key).GetBuffer();
}

// Names typed in turn (an empty script cancels), yes/no answers in turn; every message and the
// proposal of every input are recorded in order.
class CScriptedUI : public CUI {
public:
    int GetTextFromUser(const wchar_t*, TStrW& value, int, const wchar_t*) override
    {
        m_log.push_back(L"input proposing " + std::wstring(value.GetBuffer() ? value.GetBuffer() : L""));
        if (m_names.empty())
            return RESULT_USER_CANCELED;
        value = m_names.front().c_str();
        m_names.pop_front();
        return RESULT_SUCCESS;
    }
    void ErrorDlg(const wchar_t* text, int) override { m_log.push_back(L"error " + std::wstring(text)); }
    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        m_log.push_back(L"ask " + std::wstring(text));
        const int answer = m_answers.empty() ? FALSE : m_answers.front();
        if (!m_answers.empty())
            m_answers.pop_front();
        return answer;
    }
    std::deque<std::wstring> m_names;
    std::deque<int> m_answers;
    std::vector<std::wstring> m_log;
};

} // namespace

TEST(TracePresetName, RefusesWhatIsNoSingleKeyNameOrABuiltInEntry)
{
    CLanguageScope language(L"EN");
    const std::wstring longest(255, L'x');
    const struct {
        std::wstring name;
        int result;
    } rows[] = {
        {L"", RESULT_PARAMETER_MISSING},
        {L"a/b", RESULT_PARAMETER_INVALID},
        {L"100%", RESULT_PARAMETER_INVALID},
        {L"a\\b", RESULT_PARAMETER_INVALID},
        {L"say \"hi\"", RESULT_PARAMETER_INVALID},
        {L"*", RESULT_PARAMETER_INVALID},
        {L"R&D", RESULT_PARAMETER_INVALID},
        {L"$5", RESULT_PARAMETER_INVALID},
        {longest, RESULT_SUCCESS},
        {longest + L"x", RESULT_PARAMETER_TOOLONG},
        {Text(L"IDS_TRACE_PRESET_COMPLETE"), RESULT_PARAMETER_INVALID},
        {Text(L"IDS_TRACE_PRESET_NONE"), RESULT_PARAMETER_INVALID},
        {L"My browsers", RESULT_SUCCESS},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CheckTracePresetName(row.name.c_str()), row.result) << std::wstring(row.name.substr(0, 20));
}

// Refused names are told and asked again with the entry kept; a stored name is overwritten
// only after a yes, and only the installed traces' values change.
TEST(TracePresetStore, AsksAgainUntilAUsableNameAndWritesOnlyInstalledTraces)
{
    CLanguageScope language(L"EN");
    CTestRegistryKey key;
    CConfig configuration(key.Sub(L"Settings/"));
    CTracePresets presets(configuration);
    const TStrW stored = presets.GetKeyPath(L"Mine");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, stored, L"G_Installed", 0), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, stored, L"G_Missing", 1), RESULT_SUCCESS);

    CTestTraceDestructor owner(key.Sub(L"Settings/"));
    CAllTraceApplicationGroups groups;
    groups.SetOwner(&owner);
    groups.AddGroup(new CTestGroup(L"G", {[] { return new CTestTrace(L"Installed", TRUE); },
                                          [] { return new CTestTrace(L"Missing", FALSE); }}));
    TArray<ITrace*, ITrace*>& traces = *groups.GetGroups()[0]->GetTraces();
    ASSERT_EQ(traces.GetCount(), 2);
    traces[0]->SetChecked(TRUE);
    traces[1]->SetChecked(FALSE);

    CScriptedUI ui;
    // the stored "Mine" is a registry key: "mINE" names it too
    ui.m_names = {L"a/b", std::wstring(256, L'y'), Text(L"IDS_TRACE_PRESET_NONE"), L"Mine", L"mINE"};
    ui.m_answers = {FALSE, TRUE};
    TStrW name(L"proposed");
    EXPECT_EQ(presets.AskAndStore(ui, traces, name), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(name.GetBuffer()), L"mINE");
    const std::wstring invalid = L"error " + Text(L"IDS_TRACE_PRESET_ADD_ENTER_NAME_INVALID");
    const std::wstring duplicate = L"ask " + Text(L"IDS_TRACE_PRESET_ADD_ENTER_NAME_DUPLICATE");
    EXPECT_EQ(ui.m_log, (std::vector<std::wstring>{L"input proposing proposed", invalid, L"input proposing a/b", invalid,
                                                    L"input proposing " + std::wstring(256, L'y'), invalid,
                                                    L"input proposing " + Text(L"IDS_TRACE_PRESET_NONE"), duplicate,
                                                    L"input proposing Mine", duplicate}));
    // the yes wrote into the stored key, not into a second one
    DWORD value = 7;
    ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, stored, L"G_Installed", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 1u);
    ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, stored, L"G_Missing", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 1u) << "a trace that is not installed keeps its stored value";

    TArray<TStrW> names;
    presets.GetNames(names);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(std::wstring(names[0].GetBuffer()), L"Mine");

    // Cancel stores nothing
    CScriptedUI cancel;
    TStrW other;
    EXPECT_EQ(presets.AskAndStore(cancel, traces, other), RESULT_USER_CANCELED);
}

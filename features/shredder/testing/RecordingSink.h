// Test helper: a progress sink that keeps every report as "code(value)", texts as "code:text",
// with the depth of ranges it was sent in, so that tests can look at one reporter's own level.
#pragma once
#include "crypto/base/Progress.h"
#include <string>
#include <vector>

namespace Velmorak::Shredder {

class CRecordingSink : public ICBFX {
public:
    int Notify(int code, CBFXARG argument) override
    {
        if (code == CBFX_END_RANGE)
            --m_depth;
        depths.push_back(code == CBFX_BEGIN_RANGE || code == CBFX_END_RANGE ? m_depth : m_depth - 1);
        if (code == CBFX_BEGIN_RANGE)
            ++m_depth;
        if (code == CBFX_STATUS_TEXT || code == CBFX_PHASE_NAME)
            reports.push_back(std::to_string(code) + ":" + Narrow(argument.text));
        else
            reports.push_back(std::to_string(code) + "(" + std::to_string(int(argument.value)) + ")");
        return answer;
    }
    // The reports of the given codes in the outermost range only (its begin and end included),
    // in order.
    std::vector<std::string> Only(std::initializer_list<int> codes) const
    {
        std::vector<std::string> kept;
        for (size_t i = 0; i < reports.size(); ++i) {
            for (int code : codes) {
                if (depths[i] == 0 && reports[i].compare(0, 3, std::to_string(code)) == 0)
                    kept.push_back(reports[i]);
            }
        }
        return kept;
    }
    void Clear()
    {
        reports.clear();
        depths.clear();
        m_depth = 0;
    }
    // Every report joined by spaces, for one comparison with a readable failure.
    std::string Joined(std::initializer_list<int> codes) const
    {
        std::string text;
        for (const std::string& report : Only(codes))
            text += (text.empty() ? "" : " ") + report;
        return text;
    }

    std::vector<std::string> reports;
    std::vector<int> depths;  // 0: the outermost range
    int answer = 0;

private:
    int m_depth = 0;
    static std::string Narrow(const wchar_t* text)
    {
        std::string narrow;
        for (; text && *text; ++text)
            narrow += *text < 128 ? char(*text) : '?';
        return narrow;
    }
};

} // namespace Velmorak::Shredder

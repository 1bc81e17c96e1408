// Test support: the files the stand-in surfing agent writes (its argument log, its process id)
// read back by the tests.
#pragma once
#include "core/files/Path.h"
#include "core/text/Str.h"
#include <fstream>
#include <sstream>
#include <string>

namespace Velmorak::SecureSurfing::Testing {

// A path of the product's form ("/") in the form the agent writes and Windows takes ("\").
inline std::wstring Native(const TStrW& path)
{
    return std::wstring(MakeBackslashPath(path).GetBuffer());
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadAll(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// How many command lines of the agent's log name the command (the word after the program).
inline size_t CountCommand(const std::string& log, const std::string& command)
{
    size_t count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        count += line.find("\" " + command + " ") != std::string::npos ||
                 line.find("\" " + command + "\r") != std::string::npos;
    return count;
}

} // namespace Velmorak::SecureSurfing::Testing

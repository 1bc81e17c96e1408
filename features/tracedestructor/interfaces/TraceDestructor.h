// ITraceDestructor: what traces and groups ask of the controller that owns them.
#pragma once

namespace Velmorak {

class CConfig;

class ITraceDestructor {
public:
    // The product's configuration; its path is the root of the traces' and groups' state keys.
    virtual CConfig& GetConfig() = 0;
    // An information message with an OK button, for a trace's details text.
    virtual void ShowInformation(const wchar_t* text) = 0;

protected:
    ~ITraceDestructor() {}
};

} // namespace Velmorak

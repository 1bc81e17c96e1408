// Test helper: runs a check on the engines this machine picks (AES-NI, SHA extensions) and once
// more on the portable engines, which the tests would otherwise never reach on such a machine.
#pragma once
#include "crypto/base/CpuFeatures.h"
#include <gtest/gtest.h>
#include <memory>

template <class F>
void ForBothEngines(F check)
{
    for (bool portable : {false, true}) {
        SCOPED_TRACE(portable ? "portable engine" : "machine's engine");
        std::unique_ptr<Velmorak::Encryption::CPortableCodeScope> scope(
            portable ? new Velmorak::Encryption::CPortableCodeScope : nullptr);
        check();
    }
}

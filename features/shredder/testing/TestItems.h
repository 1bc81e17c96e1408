// Test helper: files "f0", "f1", ... in a scratch folder, as the '/' paths a shredding run takes.
#pragma once
#include "core/containers/Array.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

namespace Velmorak::Shredder {

inline TArray<TStrW> MakeTestFiles(const CTestFolder& folder, int count)
{
    TArray<TStrW> items;
    for (int i = 0; i < count; ++i) {
        const TStrW name = TStrW().Format(L"f%i", i);
        EXPECT_TRUE(folder.WriteFile(name, "x", 1));
        items.Add(folder.Path() + name);
    }
    return items;
}

} // namespace Velmorak::Shredder

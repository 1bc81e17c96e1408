// Creating containers on the stand-in engine: size and space checks, progress and cancelling,
// the password record, and the format.com batch on the systems that format new drives.
#include "features/safe/format/ContainerFormat.h"
#include "features/safe/format/FormatBatch.h"
#include "features/safe/testing/SafeEngineTest.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;

class ContainerFormat : public CEngineTest {};

TEST_F(ContainerFormat, TooSmallIsRefusedBeforeTheDisk)
{
    const TStrW path = Container(L"small.kbn");
    EXPECT_EQ(m_engine.Format(path, TextPassword(L"pw"), 1, nullptr), RESULT_DEVICE_SIZE);
    EXPECT_EQ(GetFileAttributesW(SystemPath(path).c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
} // namespace Velmorak

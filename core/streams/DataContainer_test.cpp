// Tests of the data-container base: modes, sticky errors and the byte counter.
#include "core/streams/DataContainer.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(DataContainer, CountsWhatIsWritten)
{
    CDataContainer counter;
    ASSERT_EQ(counter.Open(CONTAINER_WRITING, nullptr), RESULT_SUCCESS);
    char bytes[10] = {};
    EXPECT_EQ(counter.Write(bytes, 10), RESULT_SUCCESS);
    EXPECT_EQ(counter.Write(bytes, 3), RESULT_SUCCESS);
    counter.Skip(100);
    EXPECT_EQ(counter.GetCount(), 113u);
    // Nothing to write is refused without being remembered.
    EXPECT_EQ(counter.Write(nullptr, 4), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(counter.Write(bytes, 0), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(counter.GetError(), 0);
    EXPECT_EQ(counter.GetCount(), 113u);
}

TEST(DataContainer, ModesAndStickyErrors)
{
    CDataContainer container;
    char byte = 0;
    EXPECT_EQ(container.Transfer(&byte, 1), RESULT_OBJECT_NOT_INIT);
    EXPECT_EQ(container.Open(3, nullptr), RESULT_WRONG_MODE);
    EXPECT_EQ(container.GetMode(), CONTAINER_CLOSED);

    CONTAINERCONTEXT context;
    ASSERT_EQ(container.Open(CONTAINER_READING, &context), RESULT_SUCCESS);
    EXPECT_TRUE(container.IsReading());
    EXPECT_EQ(container.GetContext(), &context);
    EXPECT_EQ(container.Transfer(&byte, 1), RESULT_SUCCESS);
    EXPECT_EQ(container.Write(&byte, 1), RESULT_WRONG_MODE);
    // The error is sticky: reading fails too until the container is reopened.
    EXPECT_EQ(container.Read(&byte, 1), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(container.SetError(RESULT_FILE_ERROR), RESULT_WRONG_MODE); // the first error stays
    ASSERT_EQ(container.Open(CONTAINER_WRITING, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(container.GetError(), 0);
    EXPECT_EQ(container.GetCount(), 0u);
    EXPECT_EQ(container.Close(), RESULT_SUCCESS);
    EXPECT_EQ(container.GetMode(), CONTAINER_CLOSED);
}

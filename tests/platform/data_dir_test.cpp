#include "platform/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DataDirectory, IsShareSlidoraBesideTheProgramsFolder)
{
    // This test program lives in <build>/tests.
    const auto expected = (std::filesystem::path(SLIDORA_BINARY_DIR) / "share" / "slidora").lexically_normal();
    EXPECT_EQ(DataDirectory(), expected.string());
    EXPECT_EQ(DataDirectory().find(".."), std::string::npos);
    EXPECT_NE(DataDirectory().back(), '/');
}

}  // namespace

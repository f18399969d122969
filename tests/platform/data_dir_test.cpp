/*
 * Checks that dataDirectory() matches the build's data folder and comes back normalized, with no
 * ".." step and no slash at the end.
 */
#include "platform/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(DataDirectory, IsShareSlidoraBesideTheProgramsFolder)
{
    // This test program lives in <build>/tests.
    const auto expected = std::filesystem::path(SLIDORA_BUILD_DATA_DIR).lexically_normal();
    EXPECT_EQ(dataDirectory(), expected.string());
    EXPECT_EQ(dataDirectory().find(".."), std::string::npos);
    EXPECT_NE(dataDirectory().back(), '/');
}

}  // namespace

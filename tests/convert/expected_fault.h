// A failure's fault as a test expects it, checked field by field.
#pragma once

#include "platform/fault.h"

#include <gtest/gtest.h>

#include <string>

// What a failure's fault carries: its kind, the file, the slide and, for an
// office that hung or ended, the step it was at.
struct ExpectedFault {
    FaultKind kind;
    std::string path = {};
    int slide = 0;
    OfficeStep step = OfficeStep::none;

    void check(const Fault& fault) const
    {
        EXPECT_EQ(fault.kind, kind) << fault;
        EXPECT_EQ(fault.path, path) << fault;
        if (slide != 0) {
            EXPECT_EQ(fault.slide, slide) << fault;
        }
        if (step != OfficeStep::none) {
            EXPECT_EQ(int(fault.step), int(step)) << fault;
        }
    }
};

// The wrappers of a slide's links, members of our office server's own.
#pragma once

#include "platform/automation/powerpoint.h"

class PptSlideLink : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<int32_t> Kind();  // PptLinkKind
    AutoOutcome<std::string> Address();
    AutoOutcome<int32_t> Slide();
    AutoOutcome<float> Left();
    AutoOutcome<float> Top();
    AutoOutcome<float> Width();
    AutoOutcome<float> Height();
    AutoOutcome<int32_t> FromStep();
};

class PptSlideLinks : public AutoDriver {
public:
    using AutoDriver::AutoDriver;
    AutoOutcome<int32_t> Count();
    AutoOutcome<PptSlideLink> Item(int32_t index);  // 1-based
};

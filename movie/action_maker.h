// Action makers: each stands for one action and puts a fresh copy of it into
// a frame's DoAction tag or a button's condition-action entry.
#pragma once

#include "swf/actions.h"

#include <cstdint>
#include <memory>
#include <string>

// Makers belong to the caller and may be used any number of times; every use
// creates a new action owned by the tag or entry that received it.
class SwfActionMaker {
public:
    virtual ~SwfActionMaker() = default;
    // Both return the receiver's new action count.
    virtual int appendToCondAction(SwfButtonCondAction& entry) const;
    virtual int appendToActionTag(SwfDoActionTag& tag) const;

protected:
    virtual std::unique_ptr<SwfAction> makeAction() const = 0;
};

class SwfPlayMaker : public SwfActionMaker {
protected:
    std::unique_ptr<SwfAction> makeAction() const override;
};

class SwfStopMaker : public SwfActionMaker {
protected:
    std::unique_ptr<SwfAction> makeAction() const override;
};

class SwfGotoFrameMaker : public SwfActionMaker {
public:
    // 0-based frame index.
    explicit SwfGotoFrameMaker(int32_t frame) : frame(frame) {}

    int32_t frame;

protected:
    std::unique_ptr<SwfAction> makeAction() const override;
};

// A GetURL of url into target; used for FSCommand calls to the page.
class SwfGetURLMaker : public SwfActionMaker {
public:
    SwfGetURLMaker(std::string url, std::string target) : url(std::move(url)), target(std::move(target)) {}

    std::string url;
    std::string target;

protected:
    std::unique_ptr<SwfAction> makeAction() const override;
};

/*
 * Turns a maker into an action: the two append methods call the virtual makeAction and hand the
 * new object to the receiver, so a subclass supplies only the creation.
 */
#include "movie/action_maker.h"

int SwfActionMaker::appendToCondAction(SwfButtonCondAction& entry) const
{
    return entry.addAction(makeAction());
}

int SwfActionMaker::appendToActionTag(SwfDoActionTag& tag) const
{
    return tag.addAction(makeAction());
}

std::unique_ptr<SwfAction> SwfPlayMaker::makeAction() const
{
    return std::make_unique<SwfActionPlay>();
}

std::unique_ptr<SwfAction> SwfStopMaker::makeAction() const
{
    return std::make_unique<SwfActionStop>();
}

std::unique_ptr<SwfAction> SwfGotoFrameMaker::makeAction() const
{
    // The index is narrowed to 16 bits, so it must lie in 0..65535.
    return std::make_unique<SwfActionGotoFrame>(uint16_t(frame));
}

std::unique_ptr<SwfAction> SwfGetURLMaker::makeAction() const
{
    return std::make_unique<SwfActionGetURL>(url, target);
}

// A push button built from four other characters, one per state, with the
// actions it runs on mouse transitions.
#pragma once

#include "movie/action_maker.h"
#include "movie/character.h"
#include "swf/actions.h"

#include <memory>
#include <utility>
#include <vector>

// Placed without matrix and colour transform: the state characters carry
// their final geometry in their own shape coordinates.
class SwfButton : public SwfCharacter {
public:
    // The states are borrowed; they must live until the button's first
    // addition, which defines them (without placing them).
    SwfButton(SwfCharacter& upState, SwfCharacter& overState, SwfCharacter& downState, SwfCharacter& hitState);

    // Adds the condition (a code 1..9 of SwfButtonCondition; others add
    // nothing) and then a new action from the maker to the button's one
    // condition-action entry. Returns false, changing nothing, once the
    // button has been defined.
    bool addAction(const SwfActionMaker& maker, int condition);
    // Adds a new action from the maker to the entry that runs on a press of
    // `key` (SwfKeyCode), made on the first use of the key; entries follow
    // the mouse entry in the order of their keys' first use. False, changing
    // nothing, once the button has been defined.
    bool addKeyAction(const SwfActionMaker& maker, uint8_t key);

    void addToFrame(SwfFrame& frame, SwfMovie& movie) override;

private:
    SwfCharacter* m_states[4];                          // up, over, down, hit
    std::unique_ptr<SwfButtonCondAction> m_condAction;  // until the first definition
    std::vector<std::pair<uint8_t, std::unique_ptr<SwfButtonCondAction>>> m_keyActions;
};

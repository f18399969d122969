// Action records, the DoAction tag and DefineButton2 with its button records
// and condition-action entries.
#pragma once

#include "swf/stream.h"
#include "swf/tags.h"

#include <memory>
#include <string>
#include <vector>

class SwfAction {
public:
    virtual ~SwfAction() = default;
    virtual void write(SwfOutStream& out) const = 0;
};

class SwfActionGotoFrame : public SwfAction {
public:
    // frame is 0-based.
    explicit SwfActionGotoFrame(uint16_t frame);
    void write(SwfOutStream& out) const override;

    uint16_t frame() const { return m_frame; }

private:
    uint16_t m_frame;
};

class SwfActionPlay : public SwfAction {
public:
    void write(SwfOutStream& out) const override;
};

class SwfActionStop : public SwfAction {
public:
    void write(SwfOutStream& out) const override;
};

// Asks the player to load a URL into a target window; a URL of the form
// "FSCommand:name" hands name and target to the player's host instead.
class SwfActionGetURL : public SwfAction {
public:
    SwfActionGetURL(std::string url, std::string target);
    void write(SwfOutStream& out) const override;

private:
    std::string m_url;
    std::string m_target;
};

class SwfDoActionTag : public SwfTag {
public:
    // Returns the new number of actions.
    int addAction(std::unique_ptr<SwfAction> action);
    void write(SwfOutStream& out) const override;

    const std::vector<std::unique_ptr<SwfAction>>& actions() const { return m_actions; }

private:
    std::vector<std::unique_ptr<SwfAction>> m_actions;
};

// Condition codes of SwfButtonCondAction::addCondition and the bit each sets.
enum SwfButtonCondition {
    swfCondOverDownToIdle = 1,     // 0x0100
    swfCondIdleToOverDown = 2,     // 0x0080
    swfCondOutDownToIdle = 3,      // 0x0040
    swfCondOutDownToOverDown = 4,  // 0x0020
    swfCondOverDownToOutDown = 5,  // 0x0010
    swfCondOverDownToOverUp = 6,   // 0x0008, release inside the button
    swfCondOverUpToOverDown = 7,   // 0x0004, press
    swfCondOverUpToIdle = 8,       // 0x0002, roll out
    swfCondIdleToOverUp = 9,       // 0x0001, roll over
};

// Key codes of a key-press condition (SWF 4): the special keys; 32..126 are
// the ASCII characters.
enum SwfKeyCode : uint8_t {
    swfKeyLeft = 1,
    swfKeyRight = 2,
    swfKeyHome = 3,
    swfKeyEnd = 4,
    swfKeyBackspace = 8,
    swfKeyEnter = 13,
    swfKeyUp = 14,
    swfKeyDown = 15,
    swfKeyPageUp = 16,
    swfKeyPageDown = 17,
    swfKeySpace = 32,
};

class SwfButtonCondAction {
public:
    virtual ~SwfButtonCondAction() = default;
    // Only the low 16 bits of code count; codes outside 1..9 change nothing.
    void addCondition(uint32_t code);
    // The entry runs when this key is pressed (CondKeyPress, bits 9..15 of the
    // conditions word); codes above 127 change nothing.
    void setKeyPress(uint8_t key);
    int addAction(std::unique_ptr<SwfAction> action);
    // The entry with its size field: the size of the whole entry, or 0 for the
    // last entry of a button.
    virtual void write(SwfOutStream& out, bool last) const;

    uint16_t conditions() const { return m_conditions; }
    const std::vector<std::unique_ptr<SwfAction>>& actions() const { return m_actions; }

private:
    uint16_t m_conditions = 0;
    std::vector<std::unique_ptr<SwfAction>> m_actions;
};

class SwfButtonRecord {
public:
    SwfButtonRecord(bool stateHitTest, bool stateDown, bool stateOver, bool stateUp, uint16_t characterId,
                    uint16_t placeDepth, const SwfMatrix& matrix, const SwfCxformWithAlpha& cxform);
    virtual void write(SwfOutStream& out) const;
    virtual ~SwfButtonRecord() = default;

    uint16_t characterId() const { return m_characterId; }
    uint16_t placeDepth() const { return m_placeDepth; }

private:
    bool m_stateHitTest, m_stateDown, m_stateOver, m_stateUp;
    uint16_t m_characterId;
    uint16_t m_placeDepth;
    SwfMatrix m_matrix;
    SwfCxformWithAlpha m_cxform;
};

class SwfDefineButton2Tag : public SwfCharacterTag {
public:
    // menuFlags 0 is a push button.
    SwfDefineButton2Tag(uint16_t id, uint8_t menuFlags);
    void addButtonRecord(std::unique_ptr<SwfButtonRecord> record);
    void addCondAction(std::unique_ptr<SwfButtonCondAction> entry);

    // A button without condition-action entries is written with action offset 0.
    void write(SwfOutStream& out) const override;
    uint16_t characterId() const override { return m_id; }

    const std::vector<std::unique_ptr<SwfButtonRecord>>& records() const { return m_records; }
    const std::vector<std::unique_ptr<SwfButtonCondAction>>& condActions() const { return m_condActions; }

private:
    uint16_t m_id;
    uint8_t m_menuFlags;
    std::vector<std::unique_ptr<SwfButtonRecord>> m_records;
    std::vector<std::unique_ptr<SwfButtonCondAction>> m_condActions;
};

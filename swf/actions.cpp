/*
 * Serialises SWF actions and the two tags that carry them, DoAction and DefineButton2. Actions,
 * button records and condition entries are collected by the add methods, which take ownership, and
 * are encoded only when write runs, in the order they were added. Tag bodies, button records and
 * condition entries other than the last go to a temporary stream first, because their size has to
 * be written ahead of their bytes.
 */
#include "swf/actions.h"

namespace {
constexpr int kDoAction = 12;
constexpr int kDefineButton2 = 34;

constexpr uint8_t kActionGotoFrame = 0x81;
constexpr uint8_t kActionGetURL = 0x83;
constexpr uint8_t kActionPlay = 0x06;
constexpr uint8_t kActionStop = 0x07;
constexpr uint8_t kActionEnd = 0x00;

// The bit of each condition code 1..9 in the conditions word.
constexpr uint16_t kConditionBits[] = {0x0100, 0x0080, 0x0040, 0x0020, 0x0010, 0x0008, 0x0004, 0x0002, 0x0001};

// Writes no end marker; each caller adds its own. The pointers are dereferenced unchecked, so a
// null action must not be added.
void writeActions(SwfOutStream& out, const std::vector<std::unique_ptr<SwfAction>>& actions)
{
    for (const auto& action : actions)
        action->write(out);
}
}  // namespace

SwfActionGotoFrame::SwfActionGotoFrame(uint16_t frame) : m_frame(frame) {}

void SwfActionGotoFrame::write(SwfOutStream& out) const
{
    // Codes from 0x80 up are followed by a 16-bit length that leaves out the code and the length
    // itself, making this record 5 bytes long.
    out.writeUI8(kActionGotoFrame);
    out.writeUI16(2);  // length of the frame field
    out.writeUI16(m_frame);
}

SwfActionGetURL::SwfActionGetURL(std::string url, std::string target)
    : m_url(std::move(url)), m_target(std::move(target))
{
}

void SwfActionGetURL::write(SwfOutStream& out) const
{
    out.writeUI8(kActionGetURL);
    // Must equal what the two strings below take up: a 5-character URL with an empty target gives
    // 5 + 1 + 0 + 1 = 7.
    out.writeUI16(uint32_t(m_url.size() + 1 + m_target.size() + 1));  // both strings with their ends
    writeString(out, m_url, true);
    writeString(out, m_target, true);
}

void SwfActionPlay::write(SwfOutStream& out) const
{
    // A code below 0x80 has no length field, so the single byte is the whole record.
    out.writeUI8(kActionPlay);
}

void SwfActionStop::write(SwfOutStream& out) const
{
    out.writeUI8(kActionStop);
}

int SwfDoActionTag::addAction(std::unique_ptr<SwfAction> action)
{
    m_actions.push_back(std::move(action));
    return int(m_actions.size());
}

void SwfDoActionTag::write(SwfOutStream& out) const
{
    // With no actions the body is still the one end byte.
    SwfOutStream body;
    writeActions(body, m_actions);
    body.writeUI8(kActionEnd);
    out.writeTag(kDoAction, body.totalLength(), &body);
}

void SwfButtonCondAction::addCondition(uint32_t code)
{
    // Masking comes first, so 0x10003 counts as code 3 and sets 0x0040. Repeated calls add up,
    // letting one entry answer several conditions.
    code &= 0xFFFF;
    if (code >= 1 && code <= 9)
        m_conditions |= kConditionBits[code - 1];
}

void SwfButtonCondAction::setKeyPress(uint8_t key)
{
    // Keeps the nine condition bits and replaces an earlier key: 13 becomes 0x1A00 in the upper
    // seven bits, and 0 clears the key.
    if (key <= 127)
        m_conditions = uint16_t((m_conditions & 0x01FF) | (key << 9));
}

int SwfButtonCondAction::addAction(std::unique_ptr<SwfAction> action)
{
    m_actions.push_back(std::move(action));
    return int(m_actions.size());
}

void SwfButtonCondAction::write(SwfOutStream& out, bool last) const
{
    // A size of 0 marks the last entry, so nothing has to be measured and it goes straight to the
    // output.
    if (last) {
        out.writeUI16(0);  // no further entry
        out.writeUI16(m_conditions);
        writeActions(out, m_actions);
        out.alignToByte();
        out.writeUI8(kActionEnd);
        return;
    }
    SwfOutStream entry;
    entry.writeUI16(m_conditions);
    writeActions(entry, m_actions);
    entry.writeUI8(kActionEnd);
    // For a lone Play action the entry is 2 + 1 + 1 = 4 bytes, and the size written is 6.
    out.writeUI16(entry.totalLength() + 2);  // entry size, counted from its own size field
    out.appendStream(entry);
}

SwfButtonRecord::SwfButtonRecord(bool stateHitTest, bool stateDown, bool stateOver, bool stateUp,
                                 uint16_t characterId, uint16_t placeDepth, const SwfMatrix& matrix,
                                 const SwfCxformWithAlpha& cxform)
    : m_stateHitTest(stateHitTest),
      m_stateDown(stateDown),
      m_stateOver(stateOver),
      m_stateUp(stateUp),
      m_characterId(characterId),
      m_placeDepth(placeDepth),
      m_matrix(matrix),
      m_cxform(cxform)
{
}

void SwfButtonRecord::write(SwfOutStream& out) const
{
    // These eight bits form the record's first byte. With no state set it would be 0, the same
    // byte that ends the record list in SwfDefineButton2Tag::write.
    out.writeBits(0, 4);  // reserved
    out.writeBits(m_stateHitTest, 1);
    out.writeBits(m_stateDown, 1);
    out.writeBits(m_stateOver, 1);
    out.writeBits(m_stateUp, 1);
    out.writeUI16(m_characterId);
    out.writeUI16(m_placeDepth);
    m_matrix.write(out);
    m_cxform.write(out);
}

SwfDefineButton2Tag::SwfDefineButton2Tag(uint16_t id, uint8_t menuFlags) : m_id(id), m_menuFlags(menuFlags) {}

void SwfDefineButton2Tag::addButtonRecord(std::unique_ptr<SwfButtonRecord> record)
{
    m_records.push_back(std::move(record));
}

void SwfDefineButton2Tag::addCondAction(std::unique_ptr<SwfButtonCondAction> entry)
{
    m_condActions.push_back(std::move(entry));
}

void SwfDefineButton2Tag::write(SwfOutStream& out) const
{
    SwfOutStream body;
    body.writeUI16(m_id);
    body.writeUI8(m_menuFlags);

    // Kept apart from the body because the offset ahead of the records depends on their length.
    // Without records it is just the end byte, and the offset to a first entry is 3.
    SwfOutStream records;
    for (const auto& record : m_records)
        record->write(records);
    records.writeUI8(0);  // end of characters

    // Offset from this field to the first entry; 0 says there is none.
    body.writeUI16(m_condActions.empty() ? 0 : records.totalLength() + 2);
    body.appendStream(records);
    // Only the final entry may be told it is last, as its zero size ends the chain.
    for (size_t i = 0; i < m_condActions.size(); ++i)
        m_condActions[i]->write(body, i + 1 == m_condActions.size());
    out.writeTag(kDefineButton2, body.totalLength(), &body);
}

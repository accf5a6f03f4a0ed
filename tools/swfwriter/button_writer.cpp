/*
 * Writes a button tag: its id and menu flag, the offset of its actions, the records of what it
 * shows, then the actions. The records go into their own buffer first because the offset depends
 * on their length.
 */
#include "tools/swfwriter/button_writer.h"

namespace swfwriter {

std::uint16_t defineButton2(MovieWriter& movie, const std::vector<ButtonPart>& parts,
                            const std::vector<ButtonActions>& actions, bool trackAsMenu) {
  std::uint16_t id = movie.newCharacterId();
  BitWriter records;
  for (const ButtonPart& p : parts) {
    // The upper bits would announce extra fields that these records don't carry.
    records.u8(p.states & 0x0F);
    records.u16(p.character);
    records.u16(p.depth);
    writeMatrix(records, p.matrix);
    writeColorTransform(records, p.colorTransform, true);
    records.align();
  }
  records.u8(0);
  BitWriter body;
  body.u16(id);
  body.u8(trackAsMenu ? 1 : 0);
  // The offset counts from this field to the first action record.
  body.u16(actions.empty() ? 0 : static_cast<std::uint16_t>(2 + records.data().size()));
  body.bytes(records.data());
  for (std::size_t i = 0; i < actions.size(); ++i) {
    bool last = i + 1 == actions.size();
    // The size includes itself and the two condition bytes: 10 action bytes give 14. Zero marks
    // the last entry.
    body.u16(last ? 0 : static_cast<std::uint16_t>(4 + actions[i].actions.size()));
    body.u8(static_cast<std::uint8_t>(actions[i].conditions >> 8));
    body.u8(static_cast<std::uint8_t>(actions[i].conditions));
    body.bytes(actions[i].actions);
  }
  movie.tag(34, body.data());
  return id;
}

}  // namespace swfwriter

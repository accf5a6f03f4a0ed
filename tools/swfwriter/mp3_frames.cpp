#include "tools/swfwriter/mp3_frames.h"

#include "tools/swfwriter/bit_writer.h"

namespace swfwriter {

std::vector<std::uint8_t> mp3ToneFrames(int frames, int line, int globalGain) {
  const int quads = line / 4 + 1;
  // Count1 table B codes a quadruple in four bits, the value inverted; the
  // one non-zero value is followed by its sign bit.
  const int part23 = 4 * quads + 1;
  BitWriter w;
  for (int f = 0; f < frames; ++f) {
    std::size_t start = w.data().size();
    w.u8(0xFF);
    w.u8(0xFB);  // MPEG-1, layer III, no CRC
    w.u8(0x90);  // 128 kbit/s, 44.1 kHz, no padding
    w.u8(0xC0);  // mono
    w.ub(0, 9);  // main data begins here: no reservoir
    w.ub(0, 5);
    w.ub(0, 4);
    for (int granule = 0; granule < 2; ++granule) {
      w.ub(static_cast<std::uint32_t>(part23), 12);
      w.ub(0, 9);  // no big values
      w.ub(static_cast<std::uint32_t>(globalGain), 8);
      w.ub(0, 4);   // no scale factor bits
      w.ub(0, 1);   // long blocks
      w.ub(0, 15);  // table selects
      w.ub(0, 4);
      w.ub(0, 3);
      w.ub(0, 1);
      w.ub(0, 1);
      w.ub(1, 1);  // count1 table B
    }
    for (int granule = 0; granule < 2; ++granule) {
      for (int q = 0; q < quads; ++q) {
        std::uint32_t value = q == quads - 1 ? 8u >> (line % 4) : 0u;
        w.ub(15 - value, 4);
      }
      w.ub(0, 1);  // positive
    }
    w.align();
    while (w.data().size() - start < 417) w.u8(0);
  }
  return w.take();
}

}  // namespace swfwriter

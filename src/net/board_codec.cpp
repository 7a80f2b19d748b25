#include "net/board_codec.h"

namespace net {

BoardEncoder::BoardEncoder() = default;

Frame BoardEncoder::Whole(const display::BoardSurface& board) {
  return Encode(FrameKind::kWhole, board);
}
std::optional<Frame> BoardEncoder::Delta(const display::BoardSurface& board) {
  if (!sent_) return Whole(board);
  return Encode(FrameKind::kDelta, board);
}
Frame BoardEncoder::Encode(FrameKind kind, const display::BoardSurface&) {
  ++sequence_;
  sent_ = true;
  Frame frame{static_cast<std::uint8_t>(kind)};
  for (int shift = 0; shift < 32; shift += 8)
    frame.push_back(static_cast<std::uint8_t>(sequence_ >> shift));
  return frame;
}

std::string BoardDecoder::Apply(std::span<const std::uint8_t>, display::BoardSurface&) {
  return "not read yet";
}

std::optional<FrameHeader> ReadFrameHeader(std::span<const std::uint8_t> frame) {
  if (frame.size() < kFrameHeaderBytes) return std::nullopt;
  if (frame[0] != 1 && frame[0] != 2) return std::nullopt;
  std::uint32_t sequence = 0;
  for (int i = 0; i < 4; ++i)
    sequence |= std::uint32_t{frame[1 + i]} << (8 * i);
  return FrameHeader{static_cast<FrameKind>(frame[0]), sequence};
}

}  // namespace net

// A libFuzzer target over the readers of what a peer sends over the network. The input's first
// byte picks the reader: 0 a client's message, 1 a server's message, 2 a seat link, any other
// a board frame applied onto a client that holds a board already. A refusal must be one line;
// a message or link that is read must write back to text that reads as the same; a frame that
// is refused must leave the board as it was, and one that is taken must leave a board that a
// whole frame carries exactly, and a delta made from the damage its drawing recorded. Any fault
// aborts, which the fuzzer records as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "display/board_surface.h"
#include "net/board_codec.h"
#include "net/link.h"
#include "net/message.h"

namespace {

// Inputs read and refused in this process, told at exit so that a run can quote them.
struct ReadTally {
  std::int64_t read = 0;
  std::int64_t refused = 0;
  ~ReadTally() {
    std::fprintf(stderr, "net_fuzzer: %lld inputs read, %lld refused\n",
                 static_cast<long long>(read), static_cast<long long>(refused));
  }
};
ReadTally& Tally() {
  static ReadTally tally;
  return tally;
}

[[noreturn]] void Abort(const std::string& why) {
  std::fprintf(stderr, "net_fuzzer: %s\n", why.c_str());
  std::abort();
}

void CheckRefusal(const std::string& refusal) {
  ++Tally().refused;
  if (refusal.empty() || refusal.find('\n') != std::string::npos)
    Abort("a refusal is not one line: \"" + refusal + "\"");
}

// Reads `text` with `parse`; what is read must come back the same through `write`.
template <class Parse, class Write>
void ReadBack(std::string_view text, Parse parse, Write write) {
  const auto parsed = parse(text);
  if (!parsed) return CheckRefusal(parsed.refusal);
  ++Tally().read;
  const std::string written = write(*parsed);
  const auto again = parse(written);
  if (!again || !(*again == *parsed)) Abort("a message read does not read back: " + written);
}

bool SameBoard(const display::BoardSurface& a, const display::BoardSurface& b) {
  const auto ac = a.TextCells(), bc = b.TextCells();
  return std::memcmp(ac.data(), bc.data(), ac.size_bytes()) == 0 &&
         a.GraphicsCopy() == b.GraphicsCopy();
}

// The board a client holds before each frame: text of one and two cells, and graphics.
const display::BoardSurface& StartingBoard() {
  static const display::BoardSurface board = [] {
    display::BoardSurface made;
    int col = 0;
    for (const char32_t code : std::u32string_view(U"艦A隊 b撃"))
      col += made.PutChar(col, 0, code, 3);
    made.PutChar(78, 23, U'沈', 6);
    made.FillRect(0, 0, 63, 17, 4);
    made.DrawGraphicText(U"砲", 100, 100, 2, 2, 9);
    return made;
  }();
  return board;
}

void ApplyFrame(std::span<const std::uint8_t> frame) {
  display::BoardSurface client;
  client.RecordDamage();
  net::BoardEncoder server;
  net::BoardDecoder decoder;
  if (!decoder.Apply(server.Whole(StartingBoard()), client).empty())
    Abort("a whole frame of the starting board is refused");
  // A follower of the client's board, which a delta made from its damage alone must bring to
  // the board the frame leaves.
  net::BoardEncoder follower;
  net::BoardDecoder follower_decoder;
  display::BoardSurface followed;
  if (!follower_decoder.Apply(follower.Whole(client), followed).empty())
    Abort("a whole frame of the client's board is refused");
  const display::BoardSurface before = client;
  const std::string refusal = decoder.Apply(frame, client);
  if (!refusal.empty()) {
    CheckRefusal(refusal);
    if (!SameBoard(client, before)) Abort("a refused frame changed the board");
    return;
  }
  ++Tally().read;
  if (const std::optional<net::Frame> delta = follower.Delta(client)) {
    if (!follower_decoder.Apply(*delta, followed).empty())
      Abort("a delta of its damage is refused");
  }
  if (!SameBoard(followed, client)) Abort("a delta of the board's damage misses a change");
  display::BoardSurface copy;
  net::BoardEncoder encoder;
  net::BoardDecoder fresh;
  if (!fresh.Apply(encoder.Whole(client), copy).empty() || !SameBoard(copy, client))
    Abort("the board a frame made does not travel whole");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0]) {
    case 0:
      ReadBack(text, net::ParseClientMessage, net::ClientMessageText);
      break;
    case 1:
      ReadBack(text, net::ParseServerMessage, net::ServerMessageText);
      break;
    case 2:
      ReadBack(text, net::ParseLink, net::LinkText);
      break;
    default:
      ApplyFrame({data + 1, size - 1});
  }
  return 0;
}

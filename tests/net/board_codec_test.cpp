// Board frames: a whole board and the deltas after it give the client exactly the sender's
// board, over random edits and over whole games, and a malformed frame is refused without
// touching the client's board.
#include "net/board_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>

#include "display/display_runtime.h"
#include "display/headless_backend.h"
#include "game/observer.h"
#include "program/program.h"
#include "support/game_driver.h"

namespace {

using display::BoardSurface;

// Whether both layers of the two boards are the same, cell by cell and pixel by pixel.
bool SameBoard(const BoardSurface& a, const BoardSurface& b) {
  const auto ac = a.TextCells(), bc = b.TextCells();
  return std::memcmp(ac.data(), bc.data(), ac.size_bytes()) == 0 &&
         a.GraphicsCopy() == b.GraphicsCopy();
}

// The first difference between the boards, for a failure's message.
std::string FirstDifference(const BoardSurface& a, const BoardSurface& b) {
  for (int row = 0; row < display::kTextRows; ++row) {
    for (int col = 0; col < display::kTextColumns; ++col) {
      const display::TextCell& x = a.CellAt(col, row);
      const display::TextCell& y = b.CellAt(col, row);
      if (display::BitCopy<std::uint64_t>(x) != display::BitCopy<std::uint64_t>(y))
        return "cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
    }
  }
  for (int y = 0; y < display::kBoardHeight; ++y) {
    for (int x = 0; x < display::kBoardWidth; ++x) {
      if (a.PixelAt(x, y) != b.PixelAt(x, y))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  }
  return "none";
}

// A sender and its client: every frame sent is applied at once.
struct Link {
  net::BoardEncoder encoder;
  net::BoardDecoder decoder;
  BoardSurface client;
  std::size_t bytes = 0;
  int frames = 0;

  void Apply(const net::Frame& frame) {
    bytes += frame.size();
    ++frames;
    ASSERT_EQ(decoder.Apply(frame, client), "");
  }
  void SendWhole(const BoardSurface& board) { Apply(encoder.Whole(board)); }
  void SendDelta(const BoardSurface& board) {
    if (std::optional<net::Frame> frame = encoder.Delta(board)) Apply(*frame);
  }
};

// One random drawing of the kinds the game makes: text of one and two cells (over the
// halves of others too), blanks, boxes, single pixels, graphic text and clearing.
void RandomEdit(BoardSurface& board, std::mt19937& rng) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  static constexpr char32_t kCodes[] = {U'A', U'z', U'#', U'艦', U'攻', U'撃', U'ー', U'｡'};
  switch (pick(9)) {
    case 0:
    case 1:
    case 2:
      board.PutChar(pick(display::kTextColumns), pick(display::kTextRows), kCodes[pick(8)],
                    pick(display::kTextColours));
      break;
    case 3:
      board.BlankCells(pick(display::kTextColumns), pick(display::kTextRows), 1 + pick(6));
      break;
    case 4: {
      const int x = pick(display::kBoardWidth), y = pick(display::kBoardHeight);
      board.FillRect(x, y, x + pick(200), y + pick(60), pick(display::kGraphicsColours));
      break;
    }
    case 5:
      for (int i = 0; i < 20; ++i)
        board.SetPixel(pick(display::kBoardWidth), pick(display::kBoardHeight),
                       pick(display::kGraphicsColours));
      break;
    case 6:
      board.DrawGraphicText(U"艦隊A", pick(600), pick(400), 1 + pick(3), 1 + pick(2),
                            pick(display::kGraphicsColours));
      break;
    case 7:
      board.OutlineRect(pick(640), pick(432), pick(640), pick(432), pick(16));
      break;
    default:
      if (pick(10) == 0) {
        pick(2) == 0 ? board.ClearText() : board.ClearGraphics();
      } else {
        board.PutRun(pick(display::kTextColumns), pick(display::kTextRows), "FIRE ある撃沈",
                     pick(display::kTextColours));
      }
  }
}

// Over boards that record their damage and boards that do not, with clients at different
// paces: one at every step, one every few steps, and one so seldom that the regions it would
// need are no longer kept.
TEST(BoardFrames, WholeAndDeltasGiveTheSendersBoardOverRandomEdits) {
  for (const bool recording : {false, true}) {
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
      std::mt19937 rng(seed);
      BoardSurface board;
      if (recording) board.RecordDamage();
      std::array<Link, 3> links;
      const std::array<int, 3> paces = {1, 7, 400};
      for (Link& link : links)
        link.SendWhole(board);
      for (int step = 0; step < 1200; ++step) {
        const int edits = std::uniform_int_distribution<int>(0, 4)(rng);
        for (int i = 0; i < edits; ++i)
          RandomEdit(board, rng);
        for (std::size_t k = 0; k < links.size(); ++k) {
          if (step % paces[k] != 0) continue;
          links[k].SendDelta(board);
          ASSERT_TRUE(SameBoard(board, links[k].client))
              << (recording ? "recording, " : "") << "seed " << seed << " step " << step
              << " client " << k << ": " << FirstDifference(board, links[k].client);
        }
        // A reconnect: a new client gets a whole frame of the board as it is.
        if (step % 150 == 149) {
          Link fresh;
          fresh.SendWhole(board);
          ASSERT_TRUE(SameBoard(board, fresh.client)) << FirstDifference(board, fresh.client);
        }
      }
    }
  }
}

// A client that moves to another board (a seat's, from the desk) gets that board, though the
// other board's damage says nothing of what the client holds.
TEST(BoardFrames, AClientThatMovesToAnotherBoardGetsIt) {
  BoardSurface desk;
  desk.RecordDamage();
  desk.PutRun(0, 0, "DESK", 7);
  Link link;
  link.SendWhole(desk);
  BoardSurface seat = desk;
  seat.PutRun(0, 1, "SEAT", 3);
  desk.FillRect(0, 100, 639, 120, 5);
  link.SendDelta(seat);
  EXPECT_TRUE(SameBoard(seat, link.client)) << FirstDifference(seat, link.client);
  seat.OutlineRect(10, 10, 50, 50, 14);
  link.SendDelta(seat);
  EXPECT_TRUE(SameBoard(seat, link.client)) << FirstDifference(seat, link.client);
  link.SendDelta(desk);
  EXPECT_TRUE(SameBoard(desk, link.client)) << FirstDifference(desk, link.client);
}

// Writes `text` from (col, row) character by character.
void Print(BoardSurface& board, int col, int row, std::u32string_view text, int colour) {
  for (const char32_t code : text)
    col += board.PutChar(col, row, code, colour);
}

TEST(BoardFrames, FullWidthCharactersKeepBothHalves) {
  BoardSurface board;
  Link link;
  link.SendWhole(board);
  Print(board, 0, 0, U"艦隊の攻撃", 3);
  board.PutChar(78, 1, U'撃', 6);  // the last two columns
  link.SendDelta(board);
  ASSERT_TRUE(SameBoard(board, link.client));
  EXPECT_EQ(link.client.RowText(0), "艦隊の攻撃");
  // A character of one cell over a right half blanks the left half; one of two cells over
  // the middle of two others blanks their outer halves.
  board.PutChar(1, 0, U'x', 2);
  board.PutChar(5, 0, U'砲', 5);
  link.SendDelta(board);
  ASSERT_TRUE(SameBoard(board, link.client)) << FirstDifference(board, link.client);
  EXPECT_EQ(link.client.RowText(0), " x隊 砲 撃");
}

TEST(BoardFrames, AnUnchangedBoardSendsNothingAndADeltaIsSmall) {
  BoardSurface board;
  net::BoardEncoder encoder;
  const net::Frame whole = encoder.Whole(board);
  EXPECT_EQ(whole.size(), net::kFrameHeaderBytes + 3);  // no text runs, boxes or pixel runs
  EXPECT_FALSE(encoder.Delta(board).has_value());
  EXPECT_EQ(encoder.Sequence(), 1u);
  board.FillRect(0, 0, 639, 431, 4);
  board.PutRun(10, 5, "HIT", 7);
  const std::optional<net::Frame> delta = encoder.Delta(board);
  ASSERT_TRUE(delta.has_value());
  EXPECT_LT(delta->size(), 40u);
  EXPECT_EQ(net::ReadFrameHeader(*delta)->sequence, 2u);
  EXPECT_EQ(net::ReadFrameHeader(*delta)->kind, net::FrameKind::kDelta);
}

// An encoder's board shares the graphics of the board it has sent, but for the bands that two
// frames running looked at (a whole frame looks at all): those each keeps as its own, so that
// the board draws on there again without a copy. A frame that finds them untouched shares them
// again, and an encoder that goes gives its bands back.
TEST(BoardFrames, AnEncoderSharesTheGraphicsItHasSentButTheBandsBeingDrawn) {
  BoardSurface board, client;
  board.RecordDamage();
  board.FillRect(0, 0, 639, 100, 4);
  board.FillRect(0, 300, 639, 431, 2);
  const int drawn = board.BandsHeldAlone();
  net::BoardDecoder decoder;
  auto encoder = std::make_unique<net::BoardEncoder>();
  const auto send = [&] {
    const std::optional<net::Frame> delta = encoder->Delta(board);
    ASSERT_TRUE(delta.has_value());
    EXPECT_EQ(decoder.Apply(*delta, client), "");
    EXPECT_TRUE(SameBoard(client, board)) << FirstDifference(board, client);
  };
  EXPECT_EQ(decoder.Apply(encoder->Whole(board), client), "");
  EXPECT_EQ(board.BandsHeldAlone(), 0);
  board.FillRect(20, 50, 40, 60, 7);  // lines 50 to 60: two bands
  EXPECT_EQ(board.BandsHeldAlone(), 2);
  send();
  EXPECT_EQ(board.BandsHeldAlone(), 2);
  // Drawn on again, a band kept apart is written where it is: no copy.
  const std::uint8_t* line = board.GraphicsLine(55);
  board.SetPixel(30, 55, 9);
  EXPECT_EQ(board.GraphicsLine(55), line);
  send();
  // Two frames of lines 200 to 210 (a frame looks again at the last region the frame before
  // looked at), and the two bands before are shared again: a write there copies.
  board.FillRect(20, 200, 40, 210, 7);
  send();
  board.SetPixel(30, 205, 9);
  send();
  board.SetPixel(30, 55, 4);
  EXPECT_NE(board.GraphicsLine(55), line);
  send();
  encoder.reset();
  EXPECT_EQ(board.BandsHeldAlone(), drawn + 2);
}

// Seat boards that share their bands where they show alike, each followed by an encoder (two
// for the first seat, one of them at a slower pace), under drawings for every board, for one
// seat and for a few: each client's board is its seat's at every frame, whoever holds a band.
TEST(BoardFrames, SeatBoardsThatShareBandsArriveExactly) {
  display::HeadlessBackend backend;
  display::Runtime screen(backend);
  screen.AddSeatBoards(4);
  screen.RecordDamage();
  std::mt19937 rng(5);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::array<Link, 5> links;
  const std::array<int, 5> seats = {1, 2, 3, 4, 1};
  for (std::size_t k = 0; k < links.size(); ++k)
    links[k].SendWhole(screen.SeatBoard(seats[k]));
  for (int step = 0; step < 600; ++step) {
    const display::Audience audiences[] = {display::kEveryBoard, display::SeatAudience(1 + pick(4)),
                                           display::SeatAudience(1) | display::SeatAudience(3)};
    const display::AudienceScope scope(screen, audiences[pick(3)]);
    const int x = pick(600), y = pick(400);
    switch (pick(4)) {
      case 0:
        screen.DrawBox(x, y, std::min(639, x + pick(300)), std::min(431, y + pick(120)), pick(16),
                       true);
        break;
      case 1:
        screen.DrawBox(x, y, std::min(639, x + 1 + pick(80)), std::min(431, y + 2 + pick(80)),
                       pick(16), false);
        break;
      case 2:
        screen.DrawGraphicText("FIRE", x, y, 1, 1, pick(16));
        break;
      default:
        if (pick(20) == 0) screen.ClearScreen();
    }
    for (std::size_t k = 0; k < links.size(); ++k) {
      if (k == 4 && step % 5 != 0) continue;
      const BoardSurface& board = screen.SeatBoard(seats[k]);
      links[k].SendDelta(board);
      ASSERT_TRUE(SameBoard(board, links[k].client))
          << "step " << step << " client " << k << ": " << FirstDifference(board, links[k].client);
    }
  }
}

// On a board that records its damage: what was drawn and taken back between two frames makes
// no frame, and a box or a label, drawn or taken back, costs a few bytes whatever its height,
// as the frames around ships and the buttons at every prompt are.
TEST(BoardFrames, BoxesAreSentAsBoxesAndWhatChangedNothingSendsNothing) {
  BoardSurface board;
  board.RecordDamage();
  board.FillRect(0, 0, 639, 431, 2);
  board.PutRun(0, 0, "FLEET", 7);
  Link link;
  link.SendWhole(board);
  board.PutRun(0, 1, "GONE", 7);
  board.BlankCells(0, 1, 4);
  board.OutlineRect(8, 40, 70, 120, 14);
  board.OutlineRect(8, 40, 70, 120, 2);
  EXPECT_FALSE(link.encoder.Delta(board).has_value());
  EXPECT_EQ(link.encoder.Sequence(), 1u);

  enum Drawn { kFill, kOutline, kLabel };
  const struct {
    const char* what;
    int x1, y1, x2, y2, colour;
    Drawn shape;
  } boxes[] = {
      {"an outline drawn", 8, 40, 70, 120, 14, kOutline},
      {"an outline taken back", 8, 40, 70, 120, 2, kOutline},
      {"a box filled", 100, 50, 300, 400, 9, kFill},
      {"a fill inside it", 120, 60, 130, 390, 0, kFill},
      {"a label", 400, 200, 0, 0, 15, kLabel},
      {"a label taken back", 400, 200, 480, 217, 2, kFill},
  };
  for (const auto& box : boxes) {
    if (box.shape == kFill) {
      board.FillRect(box.x1, box.y1, box.x2, box.y2, box.colour);
    } else if (box.shape == kOutline) {
      board.OutlineRect(box.x1, box.y1, box.x2, box.y2, box.colour);
    } else {
      board.DrawGraphicText(U"NEXT", box.x1, box.y1, 1, 1, box.colour);
    }
    const std::size_t bytes = link.bytes;
    link.SendDelta(board);
    EXPECT_TRUE(SameBoard(board, link.client))
        << box.what << ": " << FirstDifference(board, link.client);
    EXPECT_LE(link.bytes - bytes, net::kFrameHeaderBytes + 20) << box.what;
  }
}

// The frames of a byte builder, for hand-made malformed frames.
net::Frame Bytes(std::initializer_list<int> bytes) {
  net::Frame frame;
  for (const int b : bytes)
    frame.push_back(static_cast<std::uint8_t>(b));
  return frame;
}

TEST(BoardFrames, AMalformedFrameIsRefusedAndTheBoardStaysAsItWas) {
  // The client holds frame 1 of a board with a full-width character at cells 10-11.
  BoardSurface sender;
  sender.PutChar(10, 0, U'艦', 2);
  sender.FillRect(0, 0, 9, 0, 3);
  net::BoardEncoder encoder;
  net::BoardDecoder decoder;
  BoardSurface client;
  ASSERT_EQ(decoder.Apply(encoder.Whole(sender), client), "");
  const BoardSurface before = client;

  net::Frame oversize = Bytes({2, 2, 0, 0, 0, 0, 0, 0});
  oversize.resize(net::kFrameLimit + 1);
  const struct {
    const char* what;
    net::Frame frame;
  } cases[] = {
      {"empty", Bytes({})},
      {"header cut short", Bytes({2, 2, 0, 0})},
      {"unknown kind", Bytes({3, 2, 0, 0, 0, 0, 0, 0})},
      {"delta out of sequence", Bytes({2, 3, 0, 0, 0, 0, 0, 0})},
      {"delta repeated", Bytes({2, 1, 0, 0, 0, 0, 0, 0})},
      {"sections missing", Bytes({2, 2, 0, 0, 0})},
      {"box section missing", Bytes({2, 2, 0, 0, 0, 0})},
      {"graphics section missing", Bytes({2, 2, 0, 0, 0, 0, 0})},
      {"byte after the content", Bytes({2, 2, 0, 0, 0, 0, 0, 0, 0})},
      {"text run past the last cell", Bytes({2, 2, 0, 0, 0, 1, 0x80, 0x0F, 1, 0x09, 65, 0, 0})},
      {"empty text run", Bytes({2, 2, 0, 0, 0, 1, 0, 0, 0, 0})},
      {"blank with a colour", Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x03, 0, 0})},
      {"cell byte high bits", Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x29, 65, 0, 0})},
      {"single blank code", Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x09, 32, 0, 0})},
      {"code past U+10FFFF", Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x09, 0x80, 0x80, 0x44, 0, 0})},
      {"varint of four bytes", Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x09, 0x80, 0x80, 0x80, 1, 0, 0})},
      {"needless zero byte", Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x09, 0xC1, 0x00, 0, 0})},
      {"left half without right", Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x11, 65, 0, 0})},
      {"right half alone", Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x18, 0, 0})},
      {"right half with a colour", Bytes({2, 2, 0, 0, 0, 1, 0, 2, 0x11, 65, 0x1B, 0, 0})},
      {"left half in the last column", Bytes({2, 2, 0, 0, 0, 1, 79, 2, 0x11, 65, 0x18, 0, 0})},
      // Overwrites the right half of the board's full-width character only.
      {"split full-width character", Bytes({2, 2, 0, 0, 0, 1, 11, 1, 0x09, 65, 0, 0})},
      {"shape of no known kind", Bytes({2, 2, 0, 0, 0, 0, 1, 0x33, 0, 0, 1, 1, 0})},
      {"box of no width", Bytes({2, 2, 0, 0, 0, 0, 1, 0x03, 0, 0, 0, 1, 0})},
      {"box of no height", Bytes({2, 2, 0, 0, 0, 0, 1, 0x13, 0, 0, 1, 0, 0})},
      {"box past the right edge", Bytes({2, 2, 0, 0, 0, 0, 1, 0x03, 0xFF, 0x04, 0, 2, 1, 0})},
      {"box past the bottom", Bytes({2, 2, 0, 0, 0, 0, 1, 0x13, 0, 0xAF, 0x03, 1, 2, 0})},
      {"box cut short", Bytes({2, 2, 0, 0, 0, 0, 1, 0x03, 0, 0})},
      {"too many shapes", Bytes({2, 2, 0, 0, 0, 0, 0xFF, 0xFF, 0x7F, 0})},
      {"graphic text off the board",
       Bytes({2, 2, 0, 0, 0, 0, 1, 0x25, 0x80, 0x05, 0, 1, 1, 1, 65, 0})},
      {"graphic text of no magnification",
       Bytes({2, 2, 0, 0, 0, 0, 1, 0x25, 0, 0, 0, 1, 1, 65, 0})},
      {"graphic text of no characters", Bytes({2, 2, 0, 0, 0, 0, 1, 0x25, 0, 0, 1, 1, 0, 0})},
      {"graphic text past U+10FFFF",
       Bytes({2, 2, 0, 0, 0, 0, 1, 0x25, 0, 0, 1, 1, 1, 0x80, 0x80, 0x44, 0})},
      {"graphic text cut short", Bytes({2, 2, 0, 0, 0, 0, 1, 0x25, 0, 0, 1, 1, 2, 65})},
      {"pixel run past the last pixel", Bytes({2, 2, 0, 0, 0, 0, 0, 1, 0xFF, 0xEF, 0x10, 0x20})},
      {"empty pixel run", Bytes({2, 2, 0, 0, 0, 0, 0, 1, 0, 0x03, 0})},
      {"too many pixel runs", Bytes({2, 2, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x7F})},
      {"oversize", oversize},
  };
  for (const auto& test : cases) {
    const std::string refusal = decoder.Apply(test.frame, client);
    EXPECT_FALSE(refusal.empty()) << test.what;
    EXPECT_EQ(refusal.find('\n'), std::string::npos) << test.what;
    EXPECT_TRUE(SameBoard(client, before)) << test.what;
    EXPECT_EQ(decoder.Sequence(), 1u) << test.what;
  }
  // The frames the cases were made from are taken: the board changes as they say.
  EXPECT_EQ(decoder.Apply(Bytes({2, 2, 0, 0, 0, 1, 0, 1, 0x09, 65, 0, 1, 0, 0x13}), client), "");
  EXPECT_EQ(client.CellAt(0, 0).code, U'A');
  EXPECT_EQ(client.PixelAt(0, 0), 3);
  EXPECT_EQ(decoder.Sequence(), 2u);
  // A box filled with 5 at (1, 1), 3 by 3, then one outlined with 6 at (10, 10), 5 by 4, then
  // a pixel run over the outline's top left corner.
  EXPECT_EQ(decoder.Apply(Bytes({2, 3,    0,  0,  0, 0, 2, 0x05, 1,    1,   3,
                                 3, 0x16, 10, 10, 5, 4, 1, 0x8A, 0x32, 0x17}),
                          client),
            "");
  EXPECT_EQ(client.PixelAt(1, 1), 5);
  EXPECT_EQ(client.PixelAt(3, 3), 5);
  EXPECT_EQ(client.PixelAt(4, 4), 0);
  EXPECT_EQ(client.PixelAt(10, 10), 7);
  EXPECT_EQ(client.PixelAt(14, 13), 6);
  EXPECT_EQ(client.PixelAt(12, 12), 0);
  // A graphic text "A" in colour 5 at (100, 100), magnified 2 by 1, as the board draws it.
  EXPECT_EQ(decoder.Apply(Bytes({2, 4, 0, 0, 0, 0, 1, 0x25, 100, 100, 2, 1, 1, 65, 0}), client),
            "");
  BoardSurface drawn = before;
  drawn.FillRect(1, 1, 3, 3, 5);
  drawn.OutlineRect(10, 10, 14, 13, 6);
  drawn.SetPixel(10, 10, 7);
  drawn.PutChar(0, 0, U'A', 1);
  drawn.DrawGraphicText(U"A", 100, 100, 2, 1, 5);
  EXPECT_TRUE(SameBoard(client, drawn)) << FirstDifference(client, drawn);

  net::BoardDecoder fresh;
  BoardSurface untouched;
  EXPECT_EQ(fresh.Apply(Bytes({2, 1, 0, 0, 0, 0, 0, 0}), untouched),
            "a board delta before any whole board");
}

TEST(BoardFrames, NumbersGoOnPastTheLastAndAWholeFrameStartsAgain) {
  net::BoardDecoder decoder;
  BoardSurface client;
  ASSERT_EQ(decoder.Apply(Bytes({1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}), client), "");
  EXPECT_EQ(decoder.Apply(Bytes({2, 0, 0, 0, 0, 0, 0, 1, 0, 0x13}), client), "");
  EXPECT_EQ(decoder.Sequence(), 0u);
  EXPECT_EQ(client.PixelAt(0, 0), 3);
  // A whole frame of any number replaces the board, as after a reconnect.
  EXPECT_EQ(decoder.Apply(Bytes({1, 9, 0, 0, 0, 0, 0, 0}), client), "");
  EXPECT_EQ(client.PixelAt(0, 0), 0);
  EXPECT_EQ(decoder.Sequence(), 9u);
}

// A game's backend that sends the board to two clients as a server may: one at every present
// and every wait, the other after every operation of the game too (the most a server that
// presents while the game draws could send). Both boards are checked against the sender's
// now and then and at the end.
class FrameSender : public GameDriver, public GameObserver {
 public:
  using GameDriver::GameDriver;
  const display::Runtime* screen = nullptr;
  Link at_blocks;
  Link at_operations;
  int checks = 0;

  display::BlockResult WaitEvent(display::WaitKind kind, int timeout_ms) override {
    if (screen != nullptr) SendBoth(screen->Board());
    return GameDriver::WaitEvent(kind, timeout_ms);
  }
  void Present(const BoardSurface& board) override { SendBoth(board); }
  void AfterOperation(const GameState&, Operation) override {
    if (screen == nullptr) return;
    at_operations.SendDelta(screen->Board());
    Check(at_operations, screen->Board());
  }
  void Check(const Link& link, const BoardSurface& board) {
    if (++sends_ % 97 != 0 && link.frames != 1) return;
    ++checks;
    if (!SameBoard(board, link.client))
      ADD_FAILURE() << "at send " << sends_ << ": " << FirstDifference(board, link.client);
  }

 private:
  void SendBoth(const BoardSurface& board) {
    at_blocks.SendDelta(board);
    Check(at_blocks, board);
    at_operations.SendDelta(board);
  }
  int sends_ = 0;
};

struct GamePlayed {
  std::size_t block_bytes;
  int block_frames;
  std::size_t operation_bytes;
  int operation_frames;
};

GamePlayed PlayGameOverFrames(const SetupAnswers& answers, std::int64_t seed) {
  GameDriver::Policy policy;
  policy.seed = static_cast<std::uint32_t>(seed);
  policy.replay_answers = {false};
  FrameSender sender(policy);
  sender.Script(SetupEvents(answers));
  Options options;
  options.seed = seed;
  std::ostringstream err;
  // The last board is compared while the game's screen still stands: the game ends by
  // unwinding to RunProgram.
  auto last_board = [&] {
    const BoardSurface& board = sender.screen->Board();
    sender.at_blocks.SendDelta(board);
    sender.at_operations.SendDelta(board);
    EXPECT_TRUE(SameBoard(board, sender.at_blocks.client));
    EXPECT_TRUE(SameBoard(board, sender.at_operations.client));
  };
  const int status = RunProgram(sender, options, nullptr, err, [&](Game& g, auto given) {
    // Both clients read the desk's damage, each at its own pace.
    g.screen.RecordDamage();
    sender.screen = &g.screen;
    g.observer = &sender;
    sender.Attach(g);
    try {
      ProgramFlow(g, given);
    } catch (const display::ProgramEnd&) {
      last_board();
      throw;
    }
    last_board();
  });
  EXPECT_EQ(status, 0) << sender.Fatal() << err.str();
  EXPECT_GT(sender.checks, 10);
  return {sender.at_blocks.bytes, sender.at_blocks.frames, sender.at_operations.bytes,
          sender.at_operations.frames};
}

TEST(BoardFrames, WholeGamesArriveExactly) {
  const std::vector<bool> computers(8, false);
  const struct {
    SetupAnswers answers;
    std::int64_t seed;
  } games[] = {
      {TableAnswers(8, computers, 5, 0, 0), 11},
      {TableAnswers(5, {true, false, true, false, false}, 3, 1, 1), 12},
      {TableAnswers(4, {true, true, true, true}, 9, 0, 9), 13},
  };
  for (const auto& game : games) {
    const GamePlayed played = PlayGameOverFrames(game.answers, game.seed);
    // What one client receives in a whole game, for the protocol's notes on its cost.
    std::cout << "game of seed " << game.seed << ": at presents and waits " << played.block_frames
              << " frames, " << played.block_bytes << " bytes; after every operation too "
              << played.operation_frames << " frames, " << played.operation_bytes << " bytes\n";
  }
}

}  // namespace

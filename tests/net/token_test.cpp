// Tokens and room ids: fresh random hex of their exact form, compared as secrets, and stored
// only as their SHA-256.
#include "net/token.h"

#include <gtest/gtest.h>

#include <set>

#include "net/token_hash.h"

namespace {

TEST(Tokens, NewOnesHaveTheirFormAndDiffer) {
  // A set keeps one copy of equal strings, so a repeated token or room id would leave fewer than
  // 200 entries at the end.
  std::set<std::string> tokens, rooms;
  for (int i = 0; i < 200; ++i) {
    const std::optional<std::string> token = net::NewToken();
    const std::optional<std::string> room = net::NewRoomId();
    // Both makers return an optional, which may be empty, so this has to stand before the values
    // are read.
    ASSERT_TRUE(token && room);
    EXPECT_TRUE(net::IsTokenForm(*token)) << *token;
    EXPECT_TRUE(net::IsRoomIdForm(*room)) << *room;
    tokens.insert(*token);
    rooms.insert(*room);
  }
  EXPECT_EQ(tokens.size(), 200u);
  EXPECT_EQ(rooms.size(), 200u);
}

TEST(Tokens, FormsAreExact) {
  // The wrong ones are off by a single step: capitals, one digit too few or too many, a letter
  // past f, a blank as the last character.
  const struct {
    const char* text;
    bool token, room;
  } cases[] = {
      {"00112233445566778899aabbccddeeff", true, false},
      {"0123456789abcdef", false, true},
      {"00112233445566778899AABBCCDDEEFF", false, false},
      {"00112233445566778899aabbccddeef", false, false},
      {"00112233445566778899aabbccddeeff0", false, false},
      {"0123456789abcdeg", false, false},
      {"0123456789abcde ", false, false},
      {"", false, false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(net::IsTokenForm(test.text), test.token) << test.text;
    EXPECT_EQ(net::IsRoomIdForm(test.text), test.room) << test.text;
  }
}

// The differences stand at the last character, at the first and in the length alone, so a
// comparison that stops early or looks only at a common prefix fails here.
TEST(Tokens, SecretsCompareWhole) {
  EXPECT_TRUE(net::SameSecret("00ff", "00ff"));
  EXPECT_TRUE(net::SameSecret("", ""));
  EXPECT_FALSE(net::SameSecret("00ff", "00fe"));
  EXPECT_FALSE(net::SameSecret("10ff", "00ff"));
  EXPECT_FALSE(net::SameSecret("00ff", "00ff0"));
  EXPECT_FALSE(net::SameSecret("00ff", ""));
}

TEST(Tokens, OnlyTheirHashIsStored) {
  // SHA-256 of "abc" (FIPS 180-2, appendix B.1).
  EXPECT_EQ(net::TokenHash("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string token = "00112233445566778899aabbccddeeff";
  const std::string stored = net::TokenHash(token);
  EXPECT_EQ(stored.size(), net::kTokenHashDigits);
  EXPECT_TRUE(net::TokenMatchesHash(token, stored));
  // Only the last digit differs from the real token.
  EXPECT_FALSE(net::TokenMatchesHash("00112233445566778899aabbccddeefe", stored));
  // The stored hash is not accepted in place of its token, so knowing what is stored is not enough
  // to be let in.
  EXPECT_FALSE(net::TokenMatchesHash(stored, stored));
}

}  // namespace

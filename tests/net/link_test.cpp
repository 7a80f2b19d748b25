// Seat links: written and read back, and anything not of their exact form refused with a
// reason that quotes neither the room id nor the token.
#include "net/link.h"

#include <gtest/gtest.h>

namespace {

// Sixteen and thirty-two lower-case hex digits, the exact lengths the link form asks for. A case
// below with one more digit, or with the room in capitals, is refused.
constexpr const char* kRoom = "0123456789abcdef";
constexpr const char* kToken = "00112233445566778899aabbccddeeff";

// The table walks the edges of the form: plain and secure schemes, a name, an IPv4 and an IPv6
// host, port 1, and seats 0 and 8. The port stays in the text even where it is the scheme's
// default, as 443 is for https and 80 for http.
TEST(SeatLinks, EachComesBackAsWritten) {
  const struct {
    net::SeatLink link;
    const char* text;
  } cases[] = {
      {{false, "127.0.0.1", 8080, kRoom, 2, kToken},
       "http://127.0.0.1:8080/"
       "#room=0123456789abcdef&seat=2&token=00112233445566778899aabbccddeeff"},
      {{true, "play.example.org", 443, kRoom, 8, kToken},
       "https://play.example.org:443/#room=0123456789abcdef&seat=8&token="
       "00112233445566778899aabbccddeeff"},
      {{false, "::1", 1, kRoom, 1, kToken},
       "http://[::1]:1/#room=0123456789abcdef&seat=1&token=00112233445566778899aabbccddeeff"},
      // A watch link.
      {{false, "h", 80, kRoom, 0, kToken},
       "http://h:80/#room=0123456789abcdef&seat=0&token=00112233445566778899aabbccddeeff"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(net::LinkText(test.link), test.text);
    const net::Parsed<net::SeatLink> parsed = net::ParseLink(test.text);
    // Stops the test here, since the next line dereferences the result and a refusal holds no
    // link.
    ASSERT_TRUE(parsed) << test.text << ": " << parsed.refusal;
    EXPECT_EQ(*parsed, test.link);
  }
  // Blanks and a line end around a pasted link are no part of it.
  EXPECT_TRUE(net::ParseLink(std::string(" ") + cases[0].text + "\n"));
  // The host is kept as ::1 without brackets and gains them only in the text, where they part its
  // colons from the one before the port.
  EXPECT_EQ(net::OriginText(cases[2].link), "http://[::1]:1/");
  EXPECT_TRUE(net::IsWatchLink(cases[3].link));
  EXPECT_FALSE(net::IsWatchLink(cases[0].link));
  // A bare server root names no room, so it must not pass for a watch link, though its host and
  // port are those of cases[3].
  EXPECT_FALSE(net::IsWatchLink(*net::ParseServerRoot("http://h:80/")));
}

TEST(SeatLinks, AnythingElseIsRefused) {
  // A valid end of a link, so a case that adds it to a broken start can only be refused for that
  // start.
  const std::string tail = std::string("#room=") + kRoom + "&seat=2&token=" + kToken;
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"ftp://h:1/" + tail, "does not start with http"},
      {"HTTP://h:1/" + tail, "does not start with http"},
      {"http://:1/" + tail, "no host"},
      {"http://h_x:1/" + tail, "no :PORT"},
      {"http://[zz]:1/" + tail, "no host"},
      {"http://h/" + tail, "no :PORT"},
      {"http://h:0/" + tail, "from 1 to 65535"},
      {"http://h:65536/" + tail, "from 1 to 65535"},
      {"http://h:080/" + tail, "from 1 to 65535"},
      {"http://h:80/page" + tail, "not followed by /#"},
      {"http://h:80/?" + tail, "not followed by /#"},
      {"http://h:80/#seat=2&room=" + std::string(kRoom) + "&token=" + kToken, "start with room="},
      {"http://h:80/#room=0123456789ABCDEF&seat=2&token=" + std::string(kToken), "16 hex digits"},
      {"http://h:80/#room=" + std::string(kRoom) + "&seat=9&token=" + kToken, "from 0 to 8"},
      {"http://h:80/#room=" + std::string(kRoom) + "0&seat=2&token=" + kToken,
       "followed by &seat="},
      {"http://h:80/#room=" + std::string(kRoom) + "&seat=2", "followed by &token="},
      {"http://h:80/#room=" + std::string(kRoom) + "&seat=2&token=" + kToken + "&x=1",
       "32 hex digits with nothing after"},
      {"http://h:80/#room=" + std::string(kRoom) + "&seat=2&token=" + kToken + "0",
       "32 hex digits with nothing after"},
      {"http://" + std::string(400, 'h') + ":80/" + tail, "longer than 400"},
      {"", "does not start with http"},
  };
  for (const auto& test : cases) {
    const net::Parsed<net::SeatLink> parsed = net::ParseLink(test.text);
    ASSERT_FALSE(parsed) << test.text;
    // Only a part of the sentence is compared, so the wording around it may change without
    // touching the table.
    EXPECT_NE(parsed.refusal.find(test.reason), std::string::npos)
        << test.text << ": " << parsed.refusal;
    EXPECT_EQ(parsed.refusal.find(kRoom), std::string::npos);
    // The first ten digits of the token are searched for, so a refusal that quotes it cut short is
    // caught too.
    EXPECT_EQ(parsed.refusal.find("0011223344"), std::string::npos);
  }
}

}  // namespace

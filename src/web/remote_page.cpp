#include "web/remote_page.h"

#include <emscripten.h>

#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "client/remote_play.h"
#include "client/session.h"
#include "common/message_text.h"
#include "net/link.h"
#include "net/message.h"
#include "program/options.h"
#include "web/canvas_backend.h"
#include "web/page_connector.h"

namespace {

// --- the page's side ----------------------------------------------------------------------
// clang-format off

// A seat's link, or the server's own page, whose query can only say who plays the new room's
// computer seats.
EM_JS(int, zarubatosu_remote_address, (), {
  const place = window.location;
  const keys = [...new URLSearchParams(place.search).keys()];
  return place.hash.startsWith("#room=") ||
         (place.protocol !== "file:" && place.pathname === "/" &&
          keys.every((key) => key === "computers")) ? 1 : 0;
});

EM_JS(int, zarubatosu_query_has_computers, (), {
  return new URLSearchParams(window.location.search).has("computers") ? 1 : 0;
});

// The address's fragment, without '#', the server's WebSocket beside the page, or the query's
// computers: its length in UTF-8 bytes, then the text into a buffer of that length and one
// byte more.
EM_JS(int, zarubatosu_address_length, (int which), {
  const place = window.location;
  const text = which === 0 ? place.hash.slice(1)
      : which === 1 ? (place.protocol === "https:" ? "wss://" : "ws://") + place.host + "/ws"
      : new URLSearchParams(place.search).get("computers") ?? "";
  return lengthBytesUTF8(text);
});

EM_JS(void, zarubatosu_address_copy, (int which, char* buffer, int size), {
  const place = window.location;
  const text = which === 0 ? place.hash.slice(1)
      : which === 1 ? (place.protocol === "https:" ? "wss://" : "ws://") + place.host + "/ws"
      : new URLSearchParams(place.search).get("computers") ?? "";
  stringToUTF8(text, buffer, size);
});

// Puts the fragment of the client's own link in the address, so that a reload keeps the seat
// (the page's own origin stays: the server may know itself under another name).
EM_JS(void, zarubatosu_replace_fragment, (const char* fragment), {
  window.history.replaceState(null, "", "#" + UTF8ToString(fragment));
});

// clang-format on

enum class AddressPart { kFragment = 0, kWebSocket = 1, kComputers = 2 };

std::string AddressText(AddressPart part) {
  const int which = static_cast<int>(part);
  const int length = zarubatosu_address_length(which);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  zarubatosu_address_copy(which, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void Refuse(const std::string& line) {
  std::cerr << line << '\n';
  display::ShowPageAlert(line);
}

// Who is to play the new room's computer seats, as the address's query says (the rules' computer
// when it says nothing); nothing, told on the page, when it names no one.
std::optional<net::CreateRoom> RoomToCreate() {
  if (zarubatosu_query_has_computers() == 0) return net::CreateRoom{};
  const std::string name = AddressText(AddressPart::kComputers);
  if (const std::optional<net::Computers> computers = net::ComputersNamed(name))
    return net::CreateRoom{*computers};
  Refuse(
      "zarubatosu: ?computers= needs rules (the rules' computer) or searching (the searching "
      "player), not '" +
      MessageText(name) + "'");
  return std::nullopt;
}

}  // namespace

namespace web {

bool PageIsRemote() {
  return zarubatosu_remote_address() != 0;
}

int PlayRemotePage() {
  std::optional<net::Hello> claim;
  if (const std::string fragment = AddressText(AddressPart::kFragment); !fragment.empty()) {
    // The fragment is read as a link's: the host and port in front of it only make it one.
    const net::Parsed<net::SeatLink> link = net::ParseLink("http://page:1/#" + fragment);
    if (!link) {
      Refuse("zarubatosu: this page's address is not a seat's link: " + link.refusal);
      return kUsageStatus;
    }
    claim = net::Hello{link->room, link->seat, link->token};
  }
  // A seat's link goes back to its room, whatever the query asked of the room when it was made.
  const std::optional<net::CreateRoom> create =
      claim ? std::optional(net::CreateRoom{}) : RoomToCreate();
  if (!create) return kUsageStatus;
  const std::unique_ptr<display::Backend> backend = display::OpenCanvas();
  const std::unique_ptr<client::Connector> connector =
      MakePageConnector(AddressText(AddressPart::kWebSocket));
  client::Session session(std::move(claim), *create);
  std::ostringstream refusal;
  const int status =
      client::PlayRemote(*backend, *connector, session, refusal, [](const net::Welcome& welcome) {
        const std::size_t hash = welcome.link.find('#');
        if (hash != std::string::npos) zarubatosu_replace_fragment(welcome.link.c_str() + hash + 1);
      });
  if (const std::string line = refusal.str(); !line.empty()) {
    Refuse(line.substr(0, line.find('\n')));
  } else {
    display::ShowPageStatus("The game has ended. Reload the page to play again.");
  }
  return status;
}

}  // namespace web

/*
 * Plays one remote session from start to finish: makes the connector and the session, runs the
 * loop, then writes the board dumps from the session's last board. The two callbacks print links
 * to `out` as the server announces them, and remember what they printed, since a reconnection can
 * bring the same links again.
 */
#include "client/join.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "client/beast_connector.h"
#include "client/remote_play.h"
#include "client/session.h"

namespace client {

int JoinGame(display::Backend& backend, const net::SeatLink& link, const net::CreateRoom& create,
             const display::BoardDumps& dumps, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<Connector> connector = MakeBeastConnector(link);
  // A server's root names no seat, so there is no hello to give and `create` describes the room to
  // make.
  Session session(net::IsServerRoot(link)
                      ? std::nullopt
                      : std::optional(net::Hello{link.room, link.seat, link.token}),
                  create);
  std::string own_link;
  const Welcomed welcomed = [&out, &own_link](const net::Welcome& welcome) {
    if (!welcome.host || welcome.link == own_link) return;
    own_link = welcome.link;
    out << "zarubatosu: your own link, the host's (it brings you back to the room): " << own_link
        << std::endl;
  };
  std::set<std::string> told;
  const Invited invited = [&out, &told](const net::Links& links) {
    for (const net::Invitation& invitation : links.links) {
      if (!told.insert(invitation.link).second) continue;
      const std::string whose = invitation.seat == net::kWatchSeat
                                    ? std::string("the watch link")
                                    : "seat " + std::to_string(invitation.seat) + "'s link";
      out << "zarubatosu: " << whose << ": " << invitation.link << std::endl;
    }
  };
  const int status = PlayRemote(backend, *connector, session, err, welcomed, invited);
  // A failed dump turns only a success into 1; a status that already tells of a failure is kept.
  if (!display::WriteBoardDumps(session.Board(), dumps, err) && status == 0) return 1;
  return status;
}

}  // namespace client

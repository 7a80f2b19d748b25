#include "client/join.h"

#include <memory>

#include "client/beast_connector.h"
#include "client/remote_play.h"
#include "client/session.h"

namespace client {

int JoinGame(display::Backend& backend, const net::SeatLink& link, const display::BoardDumps& dumps,
             std::ostream& err) {
  const std::unique_ptr<Connector> connector = MakeBeastConnector(link);
  Session session(net::Hello{link.room, link.seat, link.token});
  const int status = PlayRemote(backend, *connector, session, err);
  if (!display::WriteBoardDumps(session.Board(), dumps, err) && status == 0) return 1;
  return status;
}

}  // namespace client

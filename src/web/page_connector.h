// Connections to the server that served the page, over the browser's WebSocket (emscripten's
// WebSocket API): ws://HOST/ws, or wss:// on a page that came over https. What arrives is
// kept until the loop takes it, and wakes the loop's wait.
#pragma once

#include <memory>
#include <string>

#include "client/channel.h"

namespace web {

// Connects to `url` (the page's own server, /ws).
std::unique_ptr<client::Connector> MakePageConnector(std::string url);

}  // namespace web

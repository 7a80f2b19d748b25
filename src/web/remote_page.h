// The page as a seat of a server's room. It plays remotely when its address holds a seat's
// link (#room=R&seat=S&token=T), or when it is the server's own page at the server's root
// ("/", no query), which asks for a new room; every other page (zarubatosu.html, with or
// without a query) plays a game of its own.
#pragma once

namespace web {

// Whether the page's address asks for a remote seat.
bool PageIsRemote();

// Plays the seat (or the new room) until the room's game ends or the server refuses it, and
// says so on the page; returns the exit status.
int PlayRemotePage();

}  // namespace web

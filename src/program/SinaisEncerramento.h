#pragma once

#include <functional>

// A desktop logout, a system shutdown or Ctrl+C in a terminal (SIGTERM, SIGHUP, SIGINT) ends the
// program the way the user's own "Saída" does, through the event loop, so open transactions are
// rolled back, the database is detached and the instance lock released.
//
// The database client library puts handlers of its own on SIGINT and SIGTERM when it starts
// (they shut its engine down and leave the program running), so this is called again once the
// database is connected: the last handlers set are ours. Calling it again only re-installs the
// handlers; `aoReceber` is kept from the first call.
void InstalaEncerramentoPorSinal(std::function<void()> aoReceber);

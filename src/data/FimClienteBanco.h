#pragma once

// The end of a process that used the database. The client library loads the engine and its
// plugins, and unloads them when the process exits. A thread that has used the engine leaves
// behind data the engine frees when the thread ends; a thread still running at exit (a window's
// background work, the connection watchdog's probe) ends after the engine is gone and the
// process crashes on its way out. So every process shuts the client library down itself while
// everything is loaded, and waits for its database threads to end: the program and the tests at
// the end of main(), any other process (a command) at the latest when it exits.

#include <chrono>
#include <functional>

namespace qm {

// Runs `trabalho` in a thread of its own that uses the database on an attachment of its own,
// beside the interface thread (the overview's figures, the connection watchdog's probe). The
// end of the process waits for it; an exception it lets out is dropped.
void IniciaLinhaDoBanco(std::function<void()> trabalho);

// Waits up to `espera` for the threads started by IniciaLinhaDoBanco to end; false when one
// still runs.
bool AguardaLinhasDoBanco(std::chrono::milliseconds espera);

// Whether the client library has been shut down: nothing attaches any more.
bool ClienteBancoEncerrado();

// Closes every attachment still open in this process (a call another thread is making fails at
// once), stops the engine's threads, then waits up to `espera` for the threads started by
// IniciaLinhaDoBanco to end. The first call does it; later ones return at once.
void EncerraClienteBanco(std::chrono::milliseconds espera = std::chrono::seconds(10));

// Makes sure the client library is shut down when the process exits, before the exit handlers
// the engine's plugins registered while attaching: called by Connection after each attachment.
void EncerraClienteBancoAoSair();

} // namespace qm

#pragma once

// A read-only snapshot for work that reads several tables and needs them as of one moment (the
// ledger check sums products, stock rows, lots, the journal and the reservations in separate
// statements): while an object of this class lives, every qm::Transaction the calling thread
// begins is a read-only snapshot (concurrency isolation) instead of the program's read committed
// read-write transaction. Its statements see the database as it was when the transaction began,
// other workstations go on writing meanwhile, and any write through it is refused by the database.
//
//   {
//       qm::LeituraInstantanea instantanea;
//       qm::Transaction foto(conexao);   // the snapshot
//       ...
//   }
//
// Only the thread that made it is affected; it never nests.

namespace qm {

class LeituraInstantanea {
public:
    LeituraInstantanea();
    ~LeituraInstantanea();
    LeituraInstantanea(const LeituraInstantanea&) = delete;
    LeituraInstantanea& operator=(const LeituraInstantanea&) = delete;
};

} // namespace qm

#pragma once

#include "Database.h"

// Data module of the shared routines: one scratch dataset on the shared connection. Each routine
// that uses it sets its statement, binds, runs and closes it again, so it never carries a result
// from one call to the next.
class TdmFuncoes {
public:
    TdmFuncoes();
    TdmFuncoes(const TdmFuncoes&) = delete;
    TdmFuncoes& operator=(const TdmFuncoes&) = delete;

    qm::Query SQLDataSet;
};

// The program's single TdmFuncoes.
TdmFuncoes* dmFuncoes();

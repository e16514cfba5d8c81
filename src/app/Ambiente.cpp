/*
 * Holds one Ambiente for the run, built on the first call.
 */
#include "Ambiente.h"

Ambiente& ambiente()
{
    static Ambiente instance;
    return instance;
}

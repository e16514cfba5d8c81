#include "VOEntrada.h"

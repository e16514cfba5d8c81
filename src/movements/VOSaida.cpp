#include "VOSaida.h"

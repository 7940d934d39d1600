#include "zcmd/interpreter.h"

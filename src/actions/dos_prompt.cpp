#include "actions/dos_prompt.h"

#include <cstdlib>

void DosPrompt() {}

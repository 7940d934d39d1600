#include "editing/new_button.h"

#include <cstdlib>

void NewButton() {}

/*
 * Launches a button's program through a batch file, ending this run.
 */
#pragma once

#include "core/button_record.h"

[[noreturn]] void RunProgram(const ButtonRecord& r);

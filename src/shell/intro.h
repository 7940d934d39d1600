#pragma once
// The animated title shown by "zorplex1 start"; it ends the run.

[[noreturn]] void RunIntro();

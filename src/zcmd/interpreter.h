#pragma once
// The command interpreter that runs the batch chain.

/*
 * Declares the DosPrompt action, which takes no button and may return.
 */
#pragma once

void DosPrompt();

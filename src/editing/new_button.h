/*
 * Drags a default button into place, then saves it if a slot is free.
 */
#pragma once

void NewButton();

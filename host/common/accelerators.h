// The accelerator table both backends consult when a key goes down.
#pragma once

#include <cstdint>

// The command of a key pressed with these modifiers held (HOST_ACCEL_...),
// or 0 when it is no accelerator.
uint16_t accelerator_command(int virtual_key, uint32_t modifiers);
void accelerators_reset();

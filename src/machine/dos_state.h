// The DOS services' own state (the AL register, the open handles), put back with the machine.
#pragma once

namespace hw {

void reset_dos();

}  // namespace hw

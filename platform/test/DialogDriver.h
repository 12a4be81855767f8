// The test kit's modal-dialog driver (implemented with the dialogs, in platform/dlg).
#pragma once

#include <platform/dlg/DialogDriver.h>

// The controls and dialogs in one include.
#pragma once

#include <platform/ctl/Controls.h>
#include <platform/dlg/Dialog.h>
#include <platform/dlg/DataExchange.h>
#include <platform/dlg/FileDialog.h>
#include <platform/dlg/PropertySheet.h>
#include <platform/dlg/FileDialog.h>

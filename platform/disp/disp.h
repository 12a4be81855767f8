// The dispatch layer in one include.
#pragma once

#include <platform/disp/OleTypes.h>
#include <platform/disp/Variant.h>
#include <platform/disp/Dispatch.h>
#include <platform/disp/InvokeHelper.h>
#include <platform/disp/DispatchDriver.h>
#include <platform/disp/ControlRegistry.h>
#include <platform/disp/EventSink.h>
#include <platform/disp/OleObjects.h>

// Documents, views, templates, printing and the recent file list in one include.
#pragma once

#include <platform/docview/DocView.h>
#include <platform/frame/FrameLayer.h>

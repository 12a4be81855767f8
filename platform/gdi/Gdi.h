#pragma once
// The drawing layer in one include.

#include <platform/gdi/CDC.h>
#include <platform/gdi/Dib.h>
#include <platform/gdi/FontEnum.h>
#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/ImageList.h>
#include <platform/gdi/MetaFileDC.h>
#include <platform/gdi/Printing.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/SysColors.h>

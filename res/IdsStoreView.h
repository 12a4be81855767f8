// Ids of the catalogue's texts and templates for the store view and the store document's split frame (ranges 25100-25199).
#pragma once

#include <platform/res/ids.h>

// The zoom commands of the store frame, the zoom view and the object-diagram frame, shared
// with the main frame's zoom bar.
#define ID_ZOOM_IN 32771
#define ID_ZOOM_OUT 32772
#define ID_ZOOM_FIT 32837

// Messages of the store view when one of its five diagram fonts cannot be made.
#define IDS_STOREVIEW_FONT0_FAILED 25100
#define IDS_STOREVIEW_FONT1_FAILED 25101
#define IDS_STOREVIEW_FONT2_FAILED 25102
#define IDS_STOREVIEW_FONT3_FAILED 25103
#define IDS_STOREVIEW_FONT4_FAILED 25104

// Frame icons by diagram kind (their numbers are the resources' own).
#define IDI_KIND_HIERARCHY 212
#define IDI_KIND_CLOUD 202
#define IDI_KIND_MEMBER_FIGURES 211
#define IDI_KIND_MEMBER_PICTURES 205
#define IDI_KIND_NESTED 210

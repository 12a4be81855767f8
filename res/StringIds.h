// Ids of the system's string catalogue.
//
// Adding a text: give it an id here in the range of its subsystem (below), named IDS_...,
// with a comment naming its arguments when it is a format (CString::Format syntax, or %1 %2
// for AfxFormatString); then add {id, u"text"} to the table in res/Strings.cpp. Code loads
// texts by id (CString::LoadString, AfxFormatString1/2) and never spells them out.
//
// Ranges (each subsystem n owns 20000 + 1000*(n-1) ... +999):
//   20000-20999  application shell        21000-21999  controls
//   22000-22999  entry lists              23000-23999  forms
//   24000-24999  diagrams                 25000-25999  documents
//   26000-26999  schema editors
// The application title is the framework id AFX_IDS_APP_TITLE (0xE000).
#pragma once

#include <platform/res/ids.h>

// ---- 1. application shell (20000-20999) ----
#define IDS_APP_SHORT_NAME 20000 // the program's name where the title is too long
#define IDS_APP_DESCRIPTION 20001

void RegisterResources_storedesk();

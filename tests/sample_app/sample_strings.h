#pragma once
// Texts of the sample program.

#define IDS_SAMPLE_TITLE 29000
#define IDS_SAMPLE_CLOSE 29001   // asked before the window closes
#define IDS_SAMPLE_STATUS 29002  // %d clicks, %d ticks, %d runs

void RegisterSampleStrings();

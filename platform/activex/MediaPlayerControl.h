// The media player control: a display, a transport bar and a Qt Multimedia back end.
//
// Our meanings of its members: 11 FileName (put loads; event 50 when loaded, 999 on failure),
// 12 Duration and 13 CurrentPosition (seconds), 4 PlayState (0 closed, 1 stopped, 2 paused,
// 3 playing), 5 the last error's code, 6 the last error's text, 21 auto-start, 22 show
// controls, 23 show position controls, 24 show tracker, 26 show display (the bar follows
// them), 1610743809 Play, 1610743810 Stop, 1610743811 Pause; the others are stored.
#pragma once

#include <platform/disp/ControlRegistry.h>

#include <memory>

namespace platform::activex {

enum : DISPID {
    kMediaPlayState = 4,
    kMediaErrorCode = 5,
    kMediaErrorText = 6,
    kMediaFileName = 11,
    kMediaDuration = 12,
    kMediaPosition = 13,
    kMediaAutoStart = 21,
    kMediaShowControls = 22,
    kMediaShowPositionControls = 23,
    kMediaShowTracker = 24,
    kMediaShowDisplay = 26,
    kMediaPlay = 1610743809,
    kMediaStop = 1610743810,
    kMediaPause = 1610743811,
    kMediaReadyEvent = 50,
    kMediaErrorEvent = 999,
};

std::unique_ptr<OleControl> MakeMediaPlayer();

} // namespace platform::activex
